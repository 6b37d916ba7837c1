#pragma once
// Launch answers: a ServiceParameterResponse printed on standard output between console tags, as
// the URL-safe text of its protocol-buffers encoding ("[launch-parameter]") or of its pretty JSON
// form ("[service-json-launched]"), and read back from a child's console output.

#include <cstdint>
#include <string>
#include <string_view>

#include "crab_base/web_socket_client_service_meta.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_helpers/launch_types.hpp"

namespace vudo_proto_helpers {

struct ServiceParameterResponseMethod {
    static constexpr std::string_view kTarget =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "parameter_launching::service_parameter_extend";
    static constexpr std::string_view kProtoOpenTag = "[launch-parameter]";
    static constexpr std::string_view kProtoCloseTag = "[/launch-parameter]";
    static constexpr std::string_view kJsonOpenTag = "[service-json-launched]";
    static constexpr std::string_view kJsonCloseTag = "[/service-json-launched]";

    static std::string include_proto_bin_content(std::string_view text);
    static std::string include_json_bin_content(std::string_view text);

    // The answer of a process that hosts the hub of the client type on the port: this build,
    // the time since the process start, the effective directories and this process's id.
    static ServiceParameterResponse from_hub_listening(std::int32_t client_type,
                                                       std::uint16_t port);

    // The tagged console line of each form, without the line end.
    static std::string to_proto_console_line(const ServiceParameterResponse& response);
    static std::string to_json_console_line(const ServiceParameterResponse& response);
    // Logs the line at info level and prints it on standard output with one write.
    static void print_proto_launched(const ServiceParameterResponse& response);
    static void print_json_launched(const ServiceParameterResponse& response);

    // The first "[launch-parameter]" answer in a console text; other text around it is ignored.
    static vizuzaror_base::CrateResult<ServiceParameterResponse> parse_from_console_output(
        std::string_view text);
    // The first "[service-json-launched]" answer in a console text.
    static vizuzaror_base::CrateResult<ServiceParameterResponse> parse_from_console_json_output(
        std::string_view text);

    // The hub service the answer announces; fails when the client type or the process id is absent.
    static vizuzaror_base::CrateResult<crab_base::WebSocketClientServiceMeta>
    to_web_socket_client_service_meta(const ServiceParameterResponse& response);
};

}  // namespace vudo_proto_helpers
