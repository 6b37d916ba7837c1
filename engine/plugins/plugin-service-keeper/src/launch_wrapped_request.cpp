#include "launch_wrapped_request.hpp"

#include <string>
#include <utility>

#include "proto_google_orrin/web_socket/proto_client_info.msg.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/settings/context_private_element.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"

namespace service_keeper {

namespace {

using vizuzaror_base::CrateResult;
using vudo_web_socket::WebSocketLauncherServiceManager;
using Role = vudo_web_socket::TraitWebSocketSenderReceiver<WebSocketLauncherServiceManager>;
using ProtoClientType =
    ::vudo_google_proto::web_socket::proto_client_info::proto_client_info::ProtoClientType;

// Requests of the service keeper travel as JSON text.
constexpr std::int32_t kJsonCode = 3;

vizuzaror_base::Task<CrateResult<ReceivedWrapper>> hub_request(SendWrapper request,
                                                               std::int32_t target_client_type) {
    const auto client = Role::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    auto answer = Role::request_to_client_type_for_wrapped_response<ReceivedWrapper>(
        **client, std::move(request), kJsonCode, target_client_type);
    co_return co_await std::move(answer);
}

}  // namespace

CrateResult<SendWrapper> take_checked_request(std::optional<SendWrapper>& slot,
                                              std::int32_t target_client_type) {
    std::optional<SendWrapper> taken = std::exchange(slot, std::nullopt);
    auto request = vizuzaror_base::value_unwrap_position(std::move(taken));
    if (!request) return request;
    if (!::vudo_google_proto::enum_from_i32<ProtoClientType>(target_client_type))
        return std::unexpected(
            VIZ_ERR("ProtoClientType error: " + std::to_string(target_client_type)));
    return request;
}

ReceivedFuture launch_future(SendWrapper request, std::int32_t target_client_type) {
    auto waiting = vizuzaror_future_running::TaskOptimization::spawn_and_wait(
        hub_request(std::move(request), target_client_type));
    return ReceivedFuture::from_future(
        std::move(waiting), vizuzaror_base::ContextPrivateElement::once_cell_default_private());
}

CrateResult<ReceivedWrapper> launch_blocking(SendWrapper request, std::int32_t target_client_type) {
    return vudo_base::block_on_task(hub_request(std::move(request), target_client_type));
}

}  // namespace service_keeper
