// The verez client's router: no plug-in serves the role, so every request is refused with -15.

#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"
#include "wrapper_client_trait_system/message_route.hpp"

namespace vudo_proto_socket_bridge {

RoutingTask<CommandWrapperSendResponseVerezClient>
TraitWrapperReceivedRequest::process_wrapped_request(
    CommandWrapperReceivedRequestVerezClient wrapper, ProtoClientInfo, std::int32_t) {
    log_routing<CommandWrapperReceivedRequestVerezClient>(" received to self request: ", wrapper);
    co_return std::unexpected(route_failure(std::source_location::current(),
                                            "CommandToVerezClientResponse error: ", "-15",
                                            std::get<0>(wrapper).value.debug_render(true)));
}

}  // namespace vudo_proto_socket_bridge
