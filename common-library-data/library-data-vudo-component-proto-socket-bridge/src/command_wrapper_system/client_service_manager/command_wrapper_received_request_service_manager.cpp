// The service manager's router: every request that carries a command goes to the service
// keeper's entry. A request without one (the set's choice is absent, as its decoder leaves it)
// fails the routing with the empty-value error that names the choice, and gets no answer: the
// routing's failure is its one record.

#include "vizuzaror_base/errors/option_result.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"
#include "wrapper_client_trait_system/message_route.hpp"

namespace vudo_proto_socket_bridge {

RoutingTask<CommandWrapperSendResponseServiceManager>
TraitWrapperReceivedRequest::process_wrapped_request(
    CommandWrapperReceivedRequestServiceManager wrapper, ProtoClientInfo, std::int32_t) {
    const CommandToServiceManagerRequest& request = std::get<0>(wrapper).value;
    if (!request.to_service_manager_either_data_request)
        co_return std::unexpected(vizuzaror_base::option_empty_error(
            vizuzaror_base::TraitSourcePath<
                decltype(request.to_service_manager_either_data_request)>::struct_name(),
            std::source_location::current()));
    std::vector<std::uint8_t> bytes = request.encode_to_vec();
    auto outcome = call_with_reply_slot<CommandToServiceManagerResponse>(
        [&](void* context, PluginReplyCallback decoder) {
            return plugin_r_service_keeper_11_0_process_to_native_service_manager_request(
                bytes.data(), bytes.size(), context, decoder);
        });
    bytes = {};
    co_return wrap_reply<CommandWrapperSendResponseServiceManager>(
        std::move(outcome), request,
        "plugin_r_service_keeper_11_0_process_to_native_service_manager_request error: ",
        std::source_location::current());
}

}  // namespace vudo_proto_socket_bridge
