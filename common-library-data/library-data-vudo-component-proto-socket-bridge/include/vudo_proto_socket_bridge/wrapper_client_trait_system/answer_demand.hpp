#pragma once
// Which answer a live adapter, or the render page, owes for a request. Command or event N is
// answered with reply member N; a request that names no command of the set (an unset choice or
// the empty member) is answered with one fixed command's failure; a diagnostic member may be
// answered without any member at all.

#include <cstdint>
#include <optional>

#include "vudo_proto_helpers/live_answer_table.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/proto_rust_method.hpp"

namespace vudo_proto_socket_bridge {

struct LiveAnswerSet {
    std::span<const vudo_proto_helpers::LiveAnswerRow> table;
    // The command whose failure answers a request that names no command of the table.
    std::uint32_t unmatched_command = 0;
    // A request member whose reply carries no member by design, or 0.
    std::uint32_t unanswered_member = 0;
};

// Tencent client commands: the empty request is answered by command 10, `test_log_info` (100)
// with an empty reply.
inline constexpr LiveAnswerSet kTencentLiveClientAnswerSet{
    vudo_proto_helpers::kTencentLiveClientAnswers, 10, 100};

// Vidoz client commands: the empty request is answered by command 11.
inline constexpr LiveAnswerSet kVidozLiveClientAnswerSet{
    vudo_proto_helpers::kVidozLiveClientAnswers, 11, 0};

// Tencent and Vidoz render events, answered by the page: the empty request by event 10.
inline constexpr LiveAnswerSet kTencentLiveRenderAnswerSet{
    vudo_proto_helpers::kTencentLiveRenderAnswers, 10, 0};
inline constexpr LiveAnswerSet kVidozLiveRenderAnswerSet{
    vudo_proto_helpers::kVidozLiveRenderAnswers, 10, 0};

// The field number of the member a request's one choice holds (its command or event number),
// or 0 when it holds none.
template <class Choice>
std::uint32_t held_member(const Choice& choice) {
    return choice.has_value() ? choice->field_number() : 0;
}

// The demand for the answer to a request whose choice holds member `member` (held_member), or
// none for the set's unanswered member.
std::optional<AnswerDemand> answer_demand(const LiveAnswerSet& set, std::uint32_t member);

}  // namespace vudo_proto_socket_bridge
