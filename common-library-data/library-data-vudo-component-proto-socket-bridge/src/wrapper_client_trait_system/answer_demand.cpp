#include "vudo_proto_socket_bridge/wrapper_client_trait_system/answer_demand.hpp"

namespace vudo_proto_socket_bridge {

std::optional<AnswerDemand> answer_demand(const LiveAnswerSet& set, std::uint32_t member) {
    if (set.unanswered_member != 0 && member == set.unanswered_member) return std::nullopt;
    if (!vudo_proto_helpers::LiveAnswerCheck::row_of(set.table, member))
        member = set.unmatched_command;
    return AnswerDemand{set.table, member};
}

}  // namespace vudo_proto_socket_bridge
