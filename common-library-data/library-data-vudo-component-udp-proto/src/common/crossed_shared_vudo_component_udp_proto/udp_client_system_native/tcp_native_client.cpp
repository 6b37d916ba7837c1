#include "vudo_udp_proto/udp_client_system_native/tcp_native_client.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"
#include "vudo_udp_proto/udp_client_system_native/client_native_shared.hpp"
#include "vudo_udp_proto/udp_client_system_native/web_response_stream.hpp"
#include "vudo_web_client/client_web_builder.hpp"
#include "vudo_web_client/web_redaction.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::OpenFile;
using vizuzaror_base::Task;
using vudo_web_client::WebRedaction;
using vudo_web_client::WebResponse;

namespace {

bool status_success(long status) { return status >= 200 && status <= 299; }

}  // namespace

std::string TcpNativeClient::status_error_text(std::string_view kind, const WebResponse& response,
                                               const std::string& web_path) {
    return fmt::format("{} status error, header: {}, code: {}, path: {}", kind,
                       response.header_map_debug(true), response.status(),
                       WebRedaction::url(web_path));
}

CrateResult<WebResponse> TcpNativeClient::status_checked(std::string_view kind,
                                                         WebResponse response,
                                                         const std::string& web_path) {
    if (!status_success(response.status()))
        return std::unexpected(VIZ_ERR(status_error_text(kind, response, web_path)));
    return response;
}

Task<CrateResult<WebResponse>> TcpNativeClient::header_phase(std::string web_path) {
    auto client = co_await vudo_web_client::ClientWebBuilder::get_tcp_client();
    if (!client) co_return std::unexpected(std::move(client.error()));
    auto request = client->get(web_path);
    auto response = co_await std::move(request);
    if (!response)
        co_return std::unexpected(
            VIZ_ERR(response.error().m_debug_text + ", path: " + WebRedaction::url(web_path)));
    co_return status_checked("tcp", std::move(*response), web_path);
}

Task<CrateResult<void>> TcpNativeClient::h3_check(std::string web_path) {
    auto client = co_await vudo_web_client::ClientWebBuilder::get_tcp_client();
    if (!client) co_return std::unexpected(std::move(client.error()));
    auto request = client->get(web_path);
    auto response = co_await std::move(request);
    if (!response) co_return std::unexpected(VIZ_ERR(response.error().m_debug_text));
    if (!status_success(response->status()))
        co_return std::unexpected(VIZ_ERR(status_error_text("tcp", *response, web_path)));
    const std::string map = response->header_map_debug(true);
    VIZ_LOG_DEBUG("tcp h3 check response header: {}", map);
    const std::optional<std::string> alt_svc = response->header_first("alt-svc");
    if (!alt_svc)
        co_return std::unexpected(
            VIZ_ERR("web path not support h3: " + map + ", url: " + WebRedaction::url(web_path)));
    if (vizuzaror_base::utf8_lossy(*alt_svc).find("h3") == std::string::npos)
        co_return std::unexpected(
            VIZ_ERR("header value not has h3: " + map + ", " + WebRedaction::url(web_path)));
    co_return CrateResult<void>();
}

Task<CrateResult<OpenFile>> TcpNativeClient::download_from_web_path_closure(
    std::string web_path, SharedExtraInfo extra_info, NotifyHandle notify, OpenFile file) const {
    auto phase = ClientNativeShared::header_within_time_out(extra_info, header_phase(web_path));
    auto response = co_await std::move(phase);
    if (!response)
        co_return std::unexpected(
            VIZ_ERR("tcp waiting for header error: " + response.error().detailed() +
                    ", path: " + WebRedaction::url(web_path)));
    VIZ_LOG_DEBUG("tcp response header: {}", response->header_map_debug(true));
    WebResponseStream stream(std::move(*response));
    auto writer = ClientNativeShared::stream_aggregate(std::move(file), stream, stream,
                                                       std::move(extra_info), std::move(notify));
    co_return co_await std::move(writer);
}

}  // namespace vudo_udp_proto
