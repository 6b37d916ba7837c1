#pragma once
// The online list of a role's hub and the bounded wait until a client type is on it.
//
// The query goes to the hub itself in the first alternative of the role's send-request wrapper
// (code 4, an identifier ending "-to-server"); the hub answers from its map of connected clients,
// and the answer comes back through the role's packet processing into the role's
// received-response wrapper, from which the server response is taken. The query has no time
// limit of its own. The check repeats it: at most six attempts, each under a time limit of six
// seconds, an attempt that does not find the type pausing one second before it fails, so that a
// peer still connecting has time to arrive. Every failed attempt is logged with its count; after
// the sixth the caller gets only the "reach max count: " error.

#include <cstdint>
#include <utility>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/role_wrappers.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/trait_web_socket_sender_receiver.hpp"

namespace vudo_web_socket {

namespace detail {

// The response when it lists a device of the target type (logged at debug level); otherwise the
// "to server response empty" or "online device not found: " error with its empty-value entry.
vizuzaror_base::CrateResult<ToServer10OnlineResponse> online_response_with_type(
    const vudo_proto_socket_bridge::CommandToServerResponse& response, std::int32_t target);

// One attempt of the check: a fresh query; a failure is kept through a one-second pause.
template <class Launcher>
vizuzaror_base::Task<vizuzaror_base::CrateResult<ToServer10OnlineResponse>> online_check_attempt(
    Launcher launcher, std::int32_t target) {
    auto answer = co_await TraitWebSocketSenderReceiver<Launcher>::request_server_for_response(
        std::move(launcher), vudo_proto_socket_bridge::CommandToServerRequest{});
    auto found = answer ? online_response_with_type(*answer, target)
                        : vizuzaror_base::CrateResult<ToServer10OnlineResponse>(
                              std::unexpected(std::move(answer).error()));
    if (found) co_return found;
    auto slept = co_await vizuzaror_future_running::CrossedAsyncSleep::from_duration(
        vizuzaror_future_running::CrossedDuration::from_secs(1));
    if (!slept) co_return std::unexpected(std::move(slept).error());
    co_return found;
}

}  // namespace detail

template <class Launcher>
vizuzaror_base::Task<vizuzaror_base::CrateResult<vudo_proto_socket_bridge::CommandToServerResponse>>
TraitWebSocketSenderReceiver<Launcher>::request_server_for_response(
    Launcher launcher, vudo_proto_socket_bridge::CommandToServerRequest request) {
    using Wrappers = RoleWrappers<Launcher>;
    auto wrapped =
        vudo_proto_helpers::from_data_field_value<typename Wrappers::SendRequest>(request);
    if (!wrapped) co_return std::unexpected(std::move(wrapped).error());
    auto received = co_await request_server_for_response<typename Wrappers::ReceivedResponse>(
        std::move(launcher), std::move(*wrapped));
    if (!received) co_return std::unexpected(std::move(received).error());
    co_return vudo_proto_helpers::to_data_field_value<
        vudo_proto_socket_bridge::CommandToServerResponse>(*received);
}

// The check with a chosen time limit per attempt; the role's own check uses six seconds.
template <class Launcher>
vizuzaror_base::Task<vizuzaror_base::CrateResult<ToServer10OnlineResponse>>
check_target_client_type_connected_limited(Launcher launcher, std::int32_t target,
                                           vizuzaror_future_running::RetryTimeLimitSec limit) {
    co_return co_await vizuzaror_future_running::CrossedAsyncSleep::future_retry_with_time_limited(
        [launcher = std::move(launcher), target] {
            return detail::online_check_attempt(launcher, target);
        },
        vizuzaror_future_running::RetryMaxCount{6}, limit);
}

template <class Launcher>
vizuzaror_base::Task<vizuzaror_base::CrateResult<ToServer10OnlineResponse>>
TraitWebSocketSenderReceiver<Launcher>::check_only_target_client_type_connected(
    Launcher launcher, std::int32_t target) {
    co_return co_await check_target_client_type_connected_limited(
        std::move(launcher), target, vizuzaror_future_running::RetryTimeLimitSec{6});
}

}  // namespace vudo_web_socket
