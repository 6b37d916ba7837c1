#include "launch_request_from_udp_client.hpp"

#include <optional>
#include <string>
#include <utility>

#include "requester_identity.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/settings/context_private_element.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/web_socket_hub_settings.hpp"

namespace {

using namespace quic_fetch;
using vizuzaror_base::CrateResult;
using UdpClientRole =
    vudo_web_socket::TraitWebSocketSenderReceiver<vudo_web_socket::WebSocketLauncherUdpClient>;

constexpr vudo_base::EntryBody kBlockingEntry(
    "plugin_g_quic_fetch_11_1_launch_request_from_udp_client_blocking error: ");
constexpr vudo_base::EntryBody kFutureEntry(
    "plugin_g_quic_fetch_11_2_launch_request_from_udp_client_future error: ");

// The request out of its slot (left empty), for a checked client type and packet code; on a
// failed check the taken request is dropped.
CrateResult<SendWrapper> take_checked_request(void* request_slot, std::int32_t target_client_type,
                                              std::int32_t packet_code) {
    std::optional<SendWrapper> taken;
    if (auto* slot = static_cast<std::optional<SendWrapper>*>(request_slot)) taken.swap(*slot);
    auto request = vizuzaror_base::value_unwrap_position(std::move(taken));
    if (!request) return request;
    auto checked = RequesterIdentity::checked(target_client_type, packet_code);
    if (!checked) return std::unexpected(std::move(checked).error());
    return request;
}

vizuzaror_base::Task<CrateResult<ReceivedWrapper>> hub_request(SendWrapper request,
                                                               std::int32_t target_client_type,
                                                               std::int32_t packet_code) {
    const auto client = UdpClientRole::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    const auto deadline =
        vudo_web_socket::ContextSharedWebSocketRequestDeadlineSec::once_cell_element_arc_default();
    // A destination that never answers: on expiry the exchange is dropped and its guard takes
    // the pending entry out, so neither a blocked thread nor an entry outlives the deadline.
    auto answer = UdpClientRole::request_to_client_type_for_wrapped_response<ReceivedWrapper>(
        **client, std::move(request), packet_code, target_client_type);
    co_return co_await vizuzaror_future_running::CrossedAsyncSleep::time_out(
        std::move(answer), vizuzaror_future_running::CrossedDuration::from_secs(deadline->m_value));
}

}  // namespace

std::int32_t plugin_g_quic_fetch_11_1_launch_request_from_udp_client_blocking(
    void* request_slot, std::int32_t target_client_type, std::int32_t packet_code,
    void* response_slot) {
    return kBlockingEntry.guarded([&] {
        auto request = take_checked_request(request_slot, target_client_type, packet_code);
        if (!request) return kBlockingEntry.failed(request.error());
        auto* slot = static_cast<std::optional<ReceivedWrapper>*>(response_slot);
        if (!slot) return kBlockingEntry.failed_null("response slot");
        auto answer = vudo_base::block_on_task(
            hub_request(std::move(*request), target_client_type, packet_code));
        if (!answer) return kBlockingEntry.failed(answer.error());
        *slot = std::move(*answer);
        return 0;
    });
}

std::int32_t plugin_g_quic_fetch_11_2_launch_request_from_udp_client_future(
    void* request_slot, std::int32_t target_client_type, std::int32_t packet_code,
    void* future_slot) {
    return kFutureEntry.guarded([&] {
        auto request = take_checked_request(request_slot, target_client_type, packet_code);
        if (!request) return kFutureEntry.failed(request.error());
        auto* slot = static_cast<std::optional<ReceivedFuture>*>(future_slot);
        if (!slot) return kFutureEntry.failed_null("future slot");
        auto waiting = vizuzaror_future_running::TaskOptimization::spawn_and_wait(
            hub_request(std::move(*request), target_client_type, packet_code));
        // A handle that the slot held before is dropped, which calls its exchange off.
        *slot = ReceivedFuture::from_future(
            std::move(waiting), vizuzaror_base::ContextPrivateElement::once_cell_default_private());
        return 0;
    });
}
