#include "message_route.hpp"

namespace vudo_proto_socket_bridge {

vizuzaror_base::CrateError route_failure(std::source_location where, std::string_view prefix,
                                         std::string_view detail, const std::string& request) {
    return vizuzaror_base::CrateError::from_str(
        vizuzaror_base::position_text(where.file_name(), where.line()) + ", " +
        std::string(prefix) + std::string(detail) + ", request: " + request);
}

}  // namespace vudo_proto_socket_bridge
