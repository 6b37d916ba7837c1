#include "message_route.hpp"

namespace vudo_proto_socket_bridge {

vizuzaror_base::CrateError route_failure(std::source_location where, std::string_view prefix,
                                         std::string_view detail, const std::string& request) {
    return vizuzaror_base::CrateError::from_str(
        vizuzaror_base::position_text(where.file_name(), where.line()) + ", " +
        std::string(prefix) + std::string(detail) + ", request: " + request);
}

std::vector<std::uint8_t> refused_answer(std::source_location where, std::string_view prefix,
                                         const AnswerDemand& demand,
                                         const std::optional<vizuzaror_base::CrateError>& refusal) {
    const std::string reason =
        vizuzaror_base::position_text(where.file_name(), where.line()) + ", " +
        std::string(prefix) +
        (refusal ? refusal->compact()
                 : "no reply stored for command " + std::to_string(demand.command));
    VIZ_LOG_ERROR("{}, answered with the failure of command {}", reason, demand.command);
    // The demand's command always has a row: it was chosen from the table.
    const auto row = vudo_proto_helpers::LiveAnswerCheck::row_of(demand.table, demand.command);
    return vudo_proto_helpers::LiveAnswerCheck::failed_reply(*row, reason);
}

}  // namespace vudo_proto_socket_bridge
