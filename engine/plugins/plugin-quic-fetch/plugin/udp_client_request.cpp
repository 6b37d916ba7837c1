#include "udp_client_request.hpp"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "udp_client_request_handler.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_base/entry_body.hpp"

namespace {

using namespace quic_fetch;

constexpr vudo_base::EntryBody kRequestEntry(
    "plugin_g_quic_fetch_11_0_process_to_udp_client_request error: ");

}  // namespace

std::int32_t plugin_g_quic_fetch_11_0_process_to_udp_client_request(
    const std::uint8_t* request, std::size_t request_len, std::int32_t client_type,
    std::int32_t packet_code, void* ctx, PluginReplyCallback reply) {
    return kRequestEntry.guarded([&] {
        if (!request && request_len != 0) return kRequestEntry.failed_null("request");
        if (!reply) return kRequestEntry.failed_null("reply callback");
        auto decoded =
            UdpClientRequest::decode(std::span<const std::uint8_t>(request, request_len));
        if (!decoded)
            return kRequestEntry.failed(VIZ_ERR(
                "proto decode error: " + decoded.error().detailed() +
                ", type: CommandToUdpClientRequest, buffer size: " + std::to_string(request_len)));
        const auto requester = RequesterIdentity::checked(client_type, packet_code);
        if (!requester) return kRequestEntry.failed(requester.error());
        VIZ_LOG_INFO("process_to_udp_client_request: {}, {}", decoded->debug_text_pretty(),
                     requester->debug_text_pretty());
        const auto answer =
            vudo_base::block_on_task(handle_udp_client_request(std::move(*decoded), *requester));
        if (!answer) return kRequestEntry.failed(answer.error());
        const std::vector<std::uint8_t> bytes = answer->encode_to_vec();
        const std::int32_t accepted = reply(ctx, bytes.data(), bytes.size());
        if (accepted != 0)
            return kRequestEntry.failed(
                VIZ_ERR("i_set_proto_closure error: " + std::to_string(accepted)));
        return 0;
    });
}
