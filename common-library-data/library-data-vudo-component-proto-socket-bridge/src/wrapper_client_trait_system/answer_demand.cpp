#include "answer_demand.hpp"

#include "vudo_google_proto/wire.hpp"

namespace vudo_proto_socket_bridge {

std::optional<AnswerDemand> answer_demand(const LiveAnswerSet& set,
                                          std::span<const std::uint8_t> request) {
    std::uint32_t member = 0;
    vudo_google_proto::WireType type{};
    vudo_google_proto::WireReader reader(request);
    if (reader.remaining() == 0 || !reader.read_key(member, type)) member = 0;
    if (set.unanswered_member != 0 && member == set.unanswered_member) return std::nullopt;
    if (!vudo_proto_helpers::LiveAnswerCheck::row_of(set.table, member))
        member = set.unmatched_command;
    return AnswerDemand{set.table, member};
}

}  // namespace vudo_proto_socket_bridge
