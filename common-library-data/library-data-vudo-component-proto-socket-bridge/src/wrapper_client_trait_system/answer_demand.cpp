#include "vudo_proto_socket_bridge/wrapper_client_trait_system/answer_demand.hpp"

#include "vudo_google_proto/wire.hpp"

namespace vudo_proto_socket_bridge {

std::optional<AnswerDemand> answer_demand(const LiveAnswerSet& set,
                                          std::span<const std::uint8_t> request) {
    // The adapter decodes the request as the codec does: of several members the last one read
    // holds, so the owed answer is the last key's. Bytes that do not decode leave the member
    // members read before them (the adapter refuses such bytes anyway).
    constexpr std::uint32_t kNestingBudget = 100;
    std::uint32_t member = 0;
    vudo_google_proto::WireReader reader(request);
    while (reader.remaining() > 0) {
        std::uint32_t tag = 0;
        vudo_google_proto::WireType type{};
        if (!reader.read_key(tag, type) || !reader.skip_field(type, tag, kNestingBudget)) break;
        member = tag;
    }
    if (set.unanswered_member != 0 && member == set.unanswered_member) return std::nullopt;
    if (!vudo_proto_helpers::LiveAnswerCheck::row_of(set.table, member))
        member = set.unmatched_command;
    return AnswerDemand{set.table, member};
}

}  // namespace vudo_proto_socket_bridge
