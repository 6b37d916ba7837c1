#pragma once
// TraitWrapperReceivedRequest::process_wrapped_request: the router of each role. It turns the
// request that the role's hub client received, as its received-request wrapper, into a call of
// the plug-in that serves it and the plug-in's answer into the role's send-response wrapper.
// The result is a lazy task: creating it does nothing, dropping it before its first poll calls
// no plug-in. Message routers (live engine, service manager, downloader, verez service) encode
// the request, call the target's proxy stub with a reply slot and the set's reply decoder, and
// finish in their first poll; the stub call steps the worker out of its pool first
// (WorkerStepOut), so the runtime keeps its working threads while an adapter runs SDK work.
// Future routers (render page, browser page, main process) hand the request value to the room
// canvas and await the ContextPassedFuture it puts in their future slot. The verez-client router
// refuses every request. Failures are CrateErrors; no router logs them.

#include <cstdint>

#include "vizuzaror_base/async/context_passed_future.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/values/type_name.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

namespace vizuzaror_base {

// The design's name of a passed-context future, for the empty-slot error of the future routers.
template <class T>
struct TypeNameOf<ContextPassedFuture<T>> {
    static std::string full_name() {
        return "crate_vizuzaror_component_common::common::orrin_shared_vizuzaror_component_common::"
               "context_future_system::context_passed_future::ContextPassedFuture<" +
               full_type_name<T>() + ">";
    }
};

}  // namespace vizuzaror_base

namespace vudo_proto_socket_bridge {

template <class W>
using RoutingTask = vizuzaror_base::Task<vizuzaror_base::CrateResult<W>>;

// The slots a future router hands the room canvas: the request, which the entry takes out, and
// the future of the answer, which the entry fills.
template <class Request>
using RequestSlot = std::optional<Request>;
template <class Response>
using FutureSlot = std::optional<vizuzaror_base::ContextPassedFuture<Response>>;

struct TraitWrapperReceivedRequest {
    static RoutingTask<CommandWrapperSendResponseLiveEngine> process_wrapped_request(
        CommandWrapperReceivedRequestLiveEngine wrapper, ProtoClientInfo client_info,
        std::int32_t packet_code);
    static RoutingTask<CommandWrapperSendResponseServiceManager> process_wrapped_request(
        CommandWrapperReceivedRequestServiceManager wrapper, ProtoClientInfo client_info,
        std::int32_t packet_code);
    static RoutingTask<CommandWrapperSendResponseUdpDownloader> process_wrapped_request(
        CommandWrapperReceivedRequestUdpDownloader wrapper, ProtoClientInfo client_info,
        std::int32_t packet_code);
    static RoutingTask<CommandWrapperSendResponseVerezService> process_wrapped_request(
        CommandWrapperReceivedRequestVerezService wrapper, ProtoClientInfo client_info,
        std::int32_t packet_code);
    static RoutingTask<CommandWrapperSendResponseVideoViewRender> process_wrapped_request(
        CommandWrapperReceivedRequestVideoViewRender wrapper, ProtoClientInfo client_info,
        std::int32_t packet_code);
    static RoutingTask<CommandWrapperSendResponseElectronBrowser> process_wrapped_request(
        CommandWrapperReceivedRequestElectronBrowser wrapper, ProtoClientInfo client_info,
        std::int32_t packet_code);
    static RoutingTask<CommandWrapperSendResponseElectronMaster> process_wrapped_request(
        CommandWrapperReceivedRequestElectronMaster wrapper, ProtoClientInfo client_info,
        std::int32_t packet_code);
    static RoutingTask<CommandWrapperSendResponseVerezClient> process_wrapped_request(
        CommandWrapperReceivedRequestVerezClient wrapper, ProtoClientInfo client_info,
        std::int32_t packet_code);
};

}  // namespace vudo_proto_socket_bridge
