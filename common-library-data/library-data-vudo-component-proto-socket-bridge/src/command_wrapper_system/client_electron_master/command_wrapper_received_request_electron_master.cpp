// The main process's router: the request is handed to the room canvas, whose future
// answers it.

#include "vudo_base/plugin_entry_points.hpp"
#include "wrapper_client_trait_system/future_route.hpp"

namespace vudo_proto_socket_bridge {

RoutingTask<CommandWrapperSendResponseElectronMaster>
TraitWrapperReceivedRequest::process_wrapped_request(
    CommandWrapperReceivedRequestElectronMaster wrapper, ProtoClientInfo, std::int32_t) {
    return route_future<CommandWrapperReceivedRequestElectronMaster,
                        CommandWrapperSendResponseElectronMaster>(
        std::move(wrapper),
        &plugin_r_room_canvas_18_0_process_to_electron_master_wrapped_request_future,
        std::source_location::current(), std::source_location::current());
}

}  // namespace vudo_proto_socket_bridge
