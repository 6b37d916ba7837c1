#pragma once
// The service of one (wrapper W, request type) member of a role's packet processing. When W is
// the role's own received-request wrapper, a job that owns copies of the request, the packet's
// meta and the role record runs on this library's runtime while the caller waits: it turns the
// request into the wrapper, runs the role's router (the plug-in that serves it) and answers the
// requester under the request's identifier, in its code. Any other W completes at once: nothing
// is copied, spawned or sent, and the requester gets no answer from this role.
//
// The job runs through spawn-and-wait: dropping the caller's task drops the job's ticket, which
// calls the job off at its suspension point, router and all, without a reply. A router failure
// sends nothing and is the result; so is a reply that cannot be queued.

#include <type_traits>
#include <utility>

#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/role_wrappers.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/trait_web_socket_sender_receiver.hpp"

namespace vudo_web_socket {

namespace detail {

// The served request's job; it owns everything it reads.
template <class Launcher, class Request>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> received_request_job(
    Launcher launcher, Request request, DataStreamPacketMeta meta) {
    using Own = typename RoleWrappers<Launcher>::ReceivedRequest;
    auto wrapped = vudo_proto_helpers::from_data_field_value<Own>(request);
    if (!wrapped) co_return std::unexpected(std::move(wrapped).error());
    auto routing = vudo_proto_socket_bridge::TraitWrapperReceivedRequest::process_wrapped_request(
        std::move(*wrapped), meta.m_self_device_info, meta.m_code_type);
    auto response = co_await routing;
    if (!response) co_return std::unexpected(std::move(response).error());
    auto reply = TraitWebSocketSenderReceiver<Launcher>::reply_wrapped_response_with_request_meta(
        std::move(launcher), std::move(*response),
        DataStreamPacketClientSideOf<ProtoPacketData>{std::move(meta), nullptr});
    co_return co_await reply;
}

}  // namespace detail

template <class Launcher>
template <class W, class Request>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
TraitWebSocketSenderReceiver<Launcher>::process_with_received_request_wrapper(
    const Launcher& launcher, const Request& request, const DataStreamPacketMeta& meta) {
    // Two identity keys are equal exactly when the types are.
    if constexpr (!std::is_same_v<W, typename RoleWrappers<Launcher>::ReceivedRequest>) {
        co_return vizuzaror_base::CrateResult<void>{};
    } else {
        auto waiting = vizuzaror_future_running::TaskOptimization::spawn_and_wait(
            detail::received_request_job(launcher, request, meta));
        co_return co_await waiting;
    }
}

}  // namespace vudo_web_socket
