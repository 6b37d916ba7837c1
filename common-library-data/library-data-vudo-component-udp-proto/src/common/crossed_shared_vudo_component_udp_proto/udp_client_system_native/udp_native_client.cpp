#include "vudo_udp_proto/udp_client_system_native/udp_native_client.hpp"

#include "vizuzaror_base/logging/log_macros.hpp"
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

Task<CrateResult<WebResponse>> UdpNativeClient::header_phase(std::string web_path) {
    auto check = TcpNativeClient::h3_check(web_path);
    auto checked = co_await std::move(check);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    auto building = vudo_web_client::ClientWebBuilder::build_self();
    vudo_web_client::ClientWebBuilder builder = co_await std::move(building);
    builder.m_tcp_client = std::unexpected(VIZ_ERR("released"));
    CrateResult<vudo_web_client::WebClient> client =
        std::move(builder.m_native_builder.m_h3_client);
    if (!client) co_return std::unexpected(std::move(client.error()));
    auto request = client->get(web_path);
    auto response = co_await std::move(request);
    if (!response) co_return std::unexpected(VIZ_ERR(response.error().m_debug_text));
    co_return TcpNativeClient::status_checked("udp", std::move(*response), web_path);
}

Task<CrateResult<OpenFile>> UdpNativeClient::download_from_web_path_closure(
    std::string web_path, SharedExtraInfo extra_info, NotifyHandle notify, OpenFile file) const {
    auto phase = ClientNativeShared::header_within_time_out(extra_info, header_phase(web_path));
    auto response = co_await std::move(phase);
    if (!response)
        co_return std::unexpected(
            VIZ_ERR("udp waiting for header error: " + response.error().detailed() +
                    ", path: " + WebRedaction::url(web_path)));
    VIZ_LOG_DEBUG("udp response header: {}", response->header_map_debug(true));
    WebResponseStream stream(std::move(*response));
    auto writer = ClientNativeShared::stream_aggregate(std::move(file), stream, stream,
                                                       std::move(extra_info), std::move(notify));
    co_return co_await std::move(writer);
}

}  // namespace vudo_udp_proto
