// The verez service's router: every request goes to the verez relay's entry, with the
// requester's client information encoded beside it.

#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"
#include "wrapper_client_trait_system/message_route.hpp"

namespace vudo_proto_socket_bridge {

RoutingTask<CommandWrapperSendResponseVerezService>
TraitWrapperReceivedRequest::process_wrapped_request(
    CommandWrapperReceivedRequestVerezService wrapper, ProtoClientInfo client_info, std::int32_t) {
    log_routing<CommandWrapperReceivedRequestVerezService>(" received to self request: ", wrapper);
    const CommandToVerezServiceRequest& request = std::get<0>(wrapper).value;
    std::vector<std::uint8_t> bytes = request.encode_to_vec();
    std::vector<std::uint8_t> client_bytes = client_info.encode_to_vec();
    auto outcome = call_with_reply_slot<CommandToVerezServiceResponse>(
        [&](void* context, PluginReplyCallback decoder) {
            return plugin_r_verez_relay_11_0_process_to_native_verez_vidoz_request(
                bytes.data(), bytes.size(), client_bytes.data(), client_bytes.size(), context,
                decoder);
        });
    bytes = {};
    client_bytes = {};
    auto result = wrap_reply<CommandWrapperSendResponseVerezService>(
        std::move(outcome), request,
        "plugin_r_ClientReceivedRequestToVerezService error: ", std::source_location::current());
    if (result)
        log_routing<CommandWrapperReceivedRequestVerezService>(" launch to self response: ",
                                                               *result);
    co_return result;
}

}  // namespace vudo_proto_socket_bridge
