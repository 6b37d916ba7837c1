#include "ipc_addon/render/render_page_request.hpp"

#include <memory>
#include <span>
#include <string>
#include <utility>

#include "ipc_addon/collector/collector_hub.hpp"
#include "proto_ipc_addon/command/command_data_to_target.msg.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_client/client_web_socket_launcher_proto_client_info.hpp"

namespace ipc_addon {

namespace {

namespace either = earlier::command::command_data_to_target::command_data_to_target::to_target_data;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

// The packet to every client of the target type and the wait for its reply. The guard takes the
// table's entry out when the wait ends without a reply (dropped by the time-out, or the packet
// not queued).
template <class Response, class Alternative, class Request>
Task<CrateResult<Response>> exchange(CollectorClient client, Request request, std::int32_t target) {
    using Reply = RenderPageReply<Response>;
    auto table = vudo_web_socket::once_cell_receive_response<Reply>();
    if (!table) co_return std::unexpected(std::move(table).error());
    std::string context_id = vizuzaror_base::CrossedTimeString::time_stamp_with_random_string();
    auto channel = vizuzaror_base::oneshot_channel<Reply>();
    (*table)->insert(context_id, std::move(channel.first));
    const vudo_web_socket::PendingReplyGuard<Reply> guard(*table, context_id);
    auto envelope = std::make_shared<IpcCommandDataToTarget>();
    envelope->to_target_data = Alternative{std::move(request)};
    auto queued = client.client_send_generic_packet_into_queue_with_target_id(
        context_id,
        IpcPacketContent(
            vudo_web_socket::DataStreamPacketContentToClientTypeOf<IpcCommandDataToTarget>{
                target, std::move(envelope)}),
        2);
    if (!queued) co_return std::unexpected(std::move(queued).error());
    auto reply = co_await channel.second;
    if (!reply) co_return std::unexpected(VIZ_ERR("send_request_to error: RecvError(())"));
    co_return std::move(reply->m_response);
}

template <class Response, class Alternative, class Request>
Task<CrateResult<Response>> exchange_or_time_out(CollectorClient client, Request request,
                                                 std::string debug, std::int32_t target) {
    auto raced =
        co_await vizuzaror_base::race(vizuzaror_base::box_future(exchange<Response, Alternative>(
                                          std::move(client), std::move(request), target)),
                                      vizuzaror_future_running::CrossedAsyncSleep::from_duration(
                                          vizuzaror_future_running::CrossedDuration::from_secs(1)));
    if (auto* exchanged = std::get_if<CrateResult<Response>>(&raced))
        co_return std::move(*exchanged);
    auto& slept = std::get<CrateResult<void>>(raced);
    if (!slept) co_return std::unexpected(std::move(slept.error()));
    co_return std::unexpected(
        VIZ_ERR("vidoz_face_client_launch_to_render_request time out for 1 sec, " + debug));
}

template <class Request, class Response, class Alternative>
CrateResult<Response> request_page(const std::uint8_t* bytes, std::uint64_t length,
                                   std::int32_t target) {
    if (bytes == nullptr && length != 0)
        return std::unexpected(VIZ_ERR("null byte pointer with length " + std::to_string(length)));
    auto request = Request::decode(std::span<const std::uint8_t>(bytes, length));
    if (!request)
        return std::unexpected(
            VIZ_ERR(request.error().detailed() + ", " + std::string(Request::kStructName)));
    std::string debug = request->debug_text();
    const auto& client = WebSocketCollectorHub::web_socket_collector_client_once();
    if (!client) return std::unexpected(client.error());
    return vudo_base::block_on_task(exchange_or_time_out<Response, Alternative>(
        *client, std::move(*request), std::move(debug), target));
}

// The generic routine: the reply's encoding to the callback on this thread, the callback's
// result returned; -1, logged and without a callback, for every failure before it.
template <class Request, class Response, class Alternative>
std::int32_t web_socket_collector_client_launch_to_other_request(const std::uint8_t* bytes,
                                                                 std::uint64_t length,
                                                                 void* context,
                                                                 RenderAnswerCallback callback,
                                                                 std::int32_t target) {
    auto response = request_page<Request, Response, Alternative>(bytes, length, target);
    if (response && callback == nullptr) response = std::unexpected(VIZ_ERR("callback is null"));
    if (!response) {
        VIZ_LOG_ERROR("{}", response.error().detailed());
        return -1;
    }
    const std::vector<std::uint8_t> encoded = response->encode_to_vec();
    // An answer without a command is length 0 with a pointer that is not read.
    static constexpr std::uint8_t kNothing = 0;
    return callback(context, encoded.empty() ? &kNothing : encoded.data(), encoded.size());
}

}  // namespace

std::int32_t launch_to_render_request(const std::uint8_t* request, std::uint64_t length,
                                      void* context, RenderAnswerCallback callback) {
    return web_socket_collector_client_launch_to_other_request<
        earlier::command::to_render::CommandToRenderRequest,
        earlier::command::to_render::CommandToRenderResponse, either::ToRenderRequestData>(
        request, length, context, callback, kVideoRenderWebpage);
}

std::int32_t launch_to_tencent_render_request(const std::uint8_t* request, std::uint64_t length,
                                              void* context, RenderAnswerCallback callback) {
    return web_socket_collector_client_launch_to_other_request<
        earlier::command::to_tencent_render::CommandToTencentRenderRequest,
        earlier::command::to_tencent_render::CommandToTencentRenderResponse,
        either::ToTencentRenderRequestData>(request, length, context, callback,
                                            kVideoRenderWebpage);
}

std::int32_t launch_to_face_render_request(const std::uint8_t* request, std::uint64_t length,
                                           void* context, RenderAnswerCallback callback) {
    return web_socket_collector_client_launch_to_other_request<
        earlier::command::to_face_render::CommandToFaceRenderRequest,
        earlier::command::to_face_render::CommandToFaceRenderResponse,
        either::ToFaceRenderRequestData>(request, length, context, callback, kVideoRenderWebpage);
}

}  // namespace ipc_addon
