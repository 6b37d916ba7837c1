#include "vudo_udp_proto/udp_client_system_native/udp_replaced_native_client.hpp"

#include "vudo_udp_proto/udp_client_system_native/client_native_shared.hpp"
#include "vudo_web_client/web_redaction.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::OpenFile;
using vizuzaror_base::Task;
using vudo_web_client::WebRedaction;

UdpReplacedNativeClient UdpReplacedNativeClient::from_download_web_path(const std::string&) {
    return UdpReplacedNativeClient(ConnectionLoopH3Client::default_client());
}

Task<CrateResult<ConnectionH3Response>> UdpReplacedNativeClient::header_phase(
    ConnectionLoopH3Client client, std::string web_path) {
    auto check = TcpNativeClient::h3_check(web_path);
    auto checked = co_await std::move(check);
    if (!checked) co_return std::unexpected(std::move(checked.error()));
    auto request = client.request_method_get(web_path);
    auto response = co_await std::move(request);
    if (!response) co_return std::unexpected(std::move(response.error()));
    auto status = response->header_status_success();
    auto success = co_await std::move(status);
    if (!success) co_return std::unexpected(std::move(success.error()));
    if (!*success)
        co_return std::unexpected(
            VIZ_ERR("header status error, path: " + WebRedaction::url(web_path)));
    co_return std::move(*response);
}

Task<CrateResult<OpenFile>> UdpReplacedNativeClient::download_from_web_path_closure(
    std::string web_path, SharedExtraInfo extra_info, NotifyHandle notify, OpenFile file) const {
    auto phase =
        ClientNativeShared::header_within_time_out(extra_info, header_phase(client_, web_path));
    auto response = co_await std::move(phase);
    if (!response)
        co_return std::unexpected(
            VIZ_ERR("udp replaced waiting for header error: " + response.error().detailed() +
                    ", web path: " + WebRedaction::url(web_path)));
    auto writer = ClientNativeShared::stream_aggregate(std::move(file), *response, *response,
                                                       std::move(extra_info), std::move(notify));
    co_return co_await std::move(writer);
}

}  // namespace vudo_udp_proto
