#include "vudo_proto_helpers/service_parameter_response.hpp"

#include <fmt/format.h>

#include <optional>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace vudo_proto_helpers {

using ResponseMethod = ServiceParameterResponseMethod;
using vizuzaror_base::CrateResult;
using vizuzaror_base::LogLevel;

namespace {

std::optional<std::size_t> first_position(std::string_view text, std::string_view tag) {
    const std::size_t at = text.find(tag);
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

// The content between the first opening tag and the first closing tag of the text.
CrateResult<std::string_view> tagged_content(std::string_view text, std::string_view open,
                                             std::string_view close) {
    auto open_at = vizuzaror_base::value_unwrap_position(first_position(text, open));
    if (!open_at) return std::unexpected(std::move(open_at.error()));
    const std::size_t start = *open_at + open.size();
    auto close_at = vizuzaror_base::value_unwrap_position(first_position(text, close));
    if (!close_at) return std::unexpected(std::move(close_at.error()));
    // Both positions start an ASCII tag, so they always fall on character boundaries.
    if (*close_at < start) {
        return std::unexpected(
            VIZ_ERR(fmt::format("index out: {}, {}, {}", start, *close_at, text)));
    }
    return text.substr(start, *close_at - start);
}

void log_parsed(const ServiceParameterResponse& response) {
    VIZ_LOG_AT(LogLevel::Info, ResponseMethod::kTarget,
               "parse from_console_output service response: {}", response.debug_text_pretty());
}

}  // namespace

std::string ResponseMethod::include_proto_bin_content(std::string_view text) {
    return std::string(kProtoOpenTag) + std::string(text) + std::string(kProtoCloseTag);
}

std::string ResponseMethod::include_json_bin_content(std::string_view text) {
    return std::string(kJsonOpenTag) + std::string(text) + std::string(kJsonCloseTag);
}

ServiceParameterResponse ResponseMethod::from_hub_listening(std::int32_t client_type,
                                                            std::uint16_t port) {
    ServiceParameterResponse response;
    response.proto_build_info = AutoProtoBuildInfoMethod::get_compiled_time_stamp_target();
    response.current_web_socket_listening_port = port;
    response.launch_time_micro_sec =
        static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec());
    response.directory_config =
        ServiceParameterRequestMethod::once_cell_service_input_parameter_default()
            ->directory_config;
    response.service_socket_process_id = vizuzaror_base::CrossedProcess::process_id();
    response.service_web_client_type = client_type;
    return response;
}

std::string ResponseMethod::to_proto_console_line(const ServiceParameterResponse& response) {
    return include_proto_bin_content(vizuzaror_base::proto_to_compress_url_safe_string(response));
}

std::string ResponseMethod::to_json_console_line(const ServiceParameterResponse& response) {
    return include_json_bin_content(vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
        std::string_view(response.to_json_pretty())));
}

void ResponseMethod::print_proto_launched(const ServiceParameterResponse& response) {
    const std::string line = to_proto_console_line(response);
    VIZ_LOG_AT(LogLevel::Info, kTarget, "service launched: {}", line);
    vizuzaror_base::BaseLogBuilder::log_message_to_console(line);
}

void ResponseMethod::print_json_launched(const ServiceParameterResponse& response) {
    const std::string line = to_json_console_line(response);
    VIZ_LOG_AT(LogLevel::Info, kTarget, "service json launched: {}", line);
    vizuzaror_base::BaseLogBuilder::log_message_to_console(line);
}

CrateResult<ServiceParameterResponse> ResponseMethod::parse_from_console_output(
    std::string_view text) {
    VIZ_LOG_AT(LogLevel::Trace, kTarget, "parse from proto bin string: {}", text);
    auto content = tagged_content(text, kProtoOpenTag, kProtoCloseTag);
    if (!content) return std::unexpected(std::move(content.error()));
    VIZ_LOG_AT(LogLevel::Trace, kTarget, "bin string changed: {}", *content);
    // An empty or odd-length content is no answer: it would otherwise read as an answer of
    // defaults, port 0 included.
    auto response =
        vizuzaror_base::proto_from_url_safe_argument<ServiceParameterResponse>(*content);
    if (!response) return std::unexpected(std::move(response.error()));
    log_parsed(*response);
    return response;
}

CrateResult<ServiceParameterResponse> ResponseMethod::parse_from_console_json_output(
    std::string_view text) {
    auto content = tagged_content(text, kJsonOpenTag, kJsonCloseTag);
    if (!content) return std::unexpected(std::move(content.error()));
    auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(*content);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    auto response = ServiceParameterResponse::from_json_text(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!response) {
        return std::unexpected(
            std::move(response.error())
                .str_back(VIZ_POS_MSG(std::string("service json launched decode error, type: ") +
                                      std::string(ServiceParameterResponse::kStructName))));
    }
    log_parsed(*response);
    return response;
}

CrateResult<crab_base::WebSocketClientServiceMeta>
ResponseMethod::to_web_socket_client_service_meta(const ServiceParameterResponse& response) {
    auto type = vizuzaror_base::value_unwrap_position(response.service_web_client_type);
    if (!type) return std::unexpected(std::move(type.error()));
    auto process_id = vizuzaror_base::value_unwrap_position(response.service_socket_process_id);
    if (!process_id) return std::unexpected(std::move(process_id.error()));
    return crab_base::WebSocketClientServiceMeta{*type, *process_id};
}

}  // namespace vudo_proto_helpers
