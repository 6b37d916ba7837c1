// The downloader's router: every request goes to the downloader's entry, with the requester's
// client type and the packet code.

#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"
#include "wrapper_client_trait_system/message_route.hpp"

namespace vudo_proto_socket_bridge {

RoutingTask<CommandWrapperSendResponseUdpDownloader>
TraitWrapperReceivedRequest::process_wrapped_request(
    CommandWrapperReceivedRequestUdpDownloader wrapper, ProtoClientInfo client_info,
    std::int32_t packet_code) {
    const CommandToUdpClientRequest& request = std::get<0>(wrapper).value;
    std::vector<std::uint8_t> bytes = request.encode_to_vec();
    auto outcome = call_with_reply_slot<CommandToUdpClientResponse>(
        [&](void* context, PluginReplyCallback decoder) {
            return plugin_r_quic_fetch_11_0_process_to_udp_client_request(
                bytes.data(), bytes.size(), client_info.client_type, packet_code, context, decoder);
        });
    bytes = {};
    co_return wrap_reply<CommandWrapperSendResponseUdpDownloader>(
        std::move(outcome), request,
        "plugin_r_quic_fetch_11_0_process_to_udp_client_request error: ",
        std::source_location::current());
}

}  // namespace vudo_proto_socket_bridge
