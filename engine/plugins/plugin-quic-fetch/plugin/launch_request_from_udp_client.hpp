#pragma once
// The downloader's own requests to other hub clients (its progress reports): one request of the
// downloader's send-request wrapper goes over the role's hub client (client type 12) to the
// clients of a type, in a packet code, and the matching received-response wrapper comes back,
// either to a thread that blocks for it (11_1) or through a future handle run as a task of this
// library's runtime (11_2). Both wait for the answer at most "web-socket-request-deadline-sec"
// seconds (6 by default): the answer comes, the exchange fails or expires, or the handle is
// dropped (which calls the exchange off); either way the pending-reply entry leaves the map.

#include <cstdint>

#include "vizuzaror_base/async/context_passed_future.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

namespace quic_fetch {

using SendWrapper = vudo_proto_socket_bridge::CommandWrapperSendRequestUdpDownloader;
using ReceivedWrapper = vudo_proto_socket_bridge::CommandWrapperReceivedResponseUdpDownloader;
using ReceivedFuture = vizuzaror_base::ContextPassedFuture<ReceivedWrapper>;

}  // namespace quic_fetch

extern "C" {
// Slots: std::optional<SendWrapper>* (taken, left empty) and std::optional<ReceivedWrapper>*
// (filled on success, untouched on failure).
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_quic_fetch_11_1_launch_request_from_udp_client_blocking(
    void* request_slot, std::int32_t target_client_type, std::int32_t packet_code,
    void* response_slot);
}

// The same with a std::optional<ReceivedFuture>* slot; called inside this library only.
std::int32_t plugin_g_quic_fetch_11_2_launch_request_from_udp_client_future(
    void* request_slot, std::int32_t target_client_type, std::int32_t packet_code,
    void* future_slot);
