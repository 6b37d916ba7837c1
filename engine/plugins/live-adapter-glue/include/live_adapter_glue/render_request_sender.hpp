#pragma once
// The road of an adapter's render commands to the interface page (client type 1) over the
// command hub's entries 12_0 (answer later) and 12_1 (answer before returning), shared by the
// adapters: each names its render request and response types and its texts in a road type R:
//   R::Request, R::Response             the render command set's request and response
//   R::kNativeSide                      the sending side named in the logs
//   R::kClosureName                     "process_to_<adapter>_render_response", the answer
//                                       handler's name in its texts
//   R::kCallbackEntryError,             the adapter's 15_0 and 15_1 entry names followed by
//   R::kBlockingEntryError              " error: " (literals), the heads of their failures
//   R::print_trace/_info/_error         the adapter's log forwarders
//   R::is_quiet(request)                whether the request and its answer log at trace level
//   R::display_failed(text)             a response holding command 10's failed message
//   R::launch_callback                  the adapter's own 15_0 entry
// Include it only in the adapter's file that instantiates the road.

#include <fmt/format.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "live_adapter_glue/reply_once.hpp"
#include "live_adapter_glue/set_proto_closure.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/registry/closure_wrapper.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/live_engine_response_handler.hpp"

namespace live_adapter_glue {

using RenderPrint = void (*)(std::string);

// The page's client type, WebClientVideoRenderWebpage.
inline constexpr std::int32_t kRenderPageClientType = 1;

// The context of one send without waiting: the quiet flag that the request's log set and the
// answer's log reads, and the answer once parsed. Live contexts are counted, so that a send
// the hub let go of unanswered shows as one that was never released.
template <class Response>
struct LogContextPasser {
    std::shared_ptr<bool> quiet = std::make_shared<bool>(false);
    Response answer;

    LogContextPasser() { live().fetch_add(1, std::memory_order_relaxed); }
    ~LogContextPasser() { live().fetch_sub(1, std::memory_order_relaxed); }
    LogContextPasser(const LogContextPasser&) = delete;
    LogContextPasser& operator=(const LogContextPasser&) = delete;

    static std::atomic<std::int64_t>& live() {
        static std::atomic<std::int64_t> count{0};
        return count;
    }
};

template <class R>
RenderPrint render_log_level(bool quiet) {
    return quiet ? &R::print_trace : &R::print_info;
}

template <class R>
void debug_to_render_request(const typename R::Request& request, bool quiet) {
    render_log_level<R>(quiet)(fmt::format("send to_render_request from {}:\n{}", R::kNativeSide,
                                           request.debug_text_pretty()));
}

template <class R>
void debug_to_render_response(const typename R::Response& response, bool quiet) {
    render_log_level<R>(quiet)(fmt::format("receive to_render_response in {}:\n{}", R::kNativeSide,
                                           response.debug_text_pretty()));
}

// The answer handler of a send without waiting: parses the answer into the context, logs it and
// frees the context. 0, or -12 for a null context, -1003 for no data (the hub let go of the
// request unanswered), -1004 for no bytes, -1006 for bytes that do not parse.
template <class R>
std::int32_t process_to_render_response_async_closure(void* context, const std::uint8_t* data,
                                                      std::size_t length) {
    using Passer = LogContextPasser<typename R::Response>;
    if (context == nullptr) {
        R::print_error(fmt::format("{}_sync_closure null pointer", R::kClosureName));
        return -12;
    }
    auto* passer = static_cast<Passer*>(context);
    const std::int32_t code =
        data == nullptr ? -1003
                        : set_proto_closure<typename R::Response>(&passer->answer, data, length);
    if (code != 0) {
        passer->answer = R::display_failed(
            fmt::format("{}_sync_closure to proto slice err: {}", R::kClosureName, code));
        R::print_error(
            fmt::format("{}_closure err: {}", R::kClosureName, passer->answer.debug_text_pretty()));
    }
    const bool quiet = *passer->quiet;
    debug_to_render_response<R>(passer->answer, quiet);
    delete passer;
    render_log_level<R>(quiet)(fmt::format("render context released, live contexts: {}",
                                           Passer::live().load(std::memory_order_relaxed)));
    return code;
}

// Sends the command without waiting and answers at once with a note of the hand-off (command
// 10's failed message). The context belongs to the pending send once 15_0 took it; when 15_0
// refuses, no answer will come and the context is freed here.
template <class R>
typename R::Response send_request_to_render(const typename R::Request& request) {
    auto* passer = new LogContextPasser<typename R::Response>();
    if (R::is_quiet(request)) *passer->quiet = true;
    debug_to_render_request<R>(request, *passer->quiet);
    const std::vector<std::uint8_t> bytes = request.encode_to_vec();
    static constexpr std::uint8_t kNoBytes = 0;
    const std::int32_t code =
        R::launch_callback(bytes.empty() ? &kNoBytes : bytes.data(), bytes.size(), passer,
                           &process_to_render_response_async_closure<R>);
    if (code != 0) delete passer;
    return R::display_failed(fmt::format("async return empty response, result: {}, request: {}",
                                         code, request.debug_text_pretty()));
}

namespace detail {

using vudo_web_socket::LiveEngineResponseHandler;
using vudo_web_socket::LiveEngineResponseHandlerHolder;
using LiveEngineRequest = vudo_proto_socket_bridge::CommandWrapperSendRequestLiveEngine;
using LiveEngineResponse = vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine;

template <class R>
vizuzaror_base::CrateResult<std::optional<LiveEngineRequest>> wrapped_request(
    const std::uint8_t* data, std::size_t length) {
    auto request = vizuzaror_base::proto_from_buffer_vector<typename R::Request>(
        std::span<const std::uint8_t>(data, data ? length : 0));
    if (!request) return std::unexpected(std::move(request).error());
    auto wrapped = vudo_proto_helpers::from_data_field_value<LiveEngineRequest>(*request);
    if (!wrapped) return std::unexpected(std::move(wrapped).error());
    return std::optional<LiveEngineRequest>(std::move(*wrapped));
}

// The reply callback's result with the encoded answer; an empty answer still hands a non-null
// pointer, so that it reads as no bytes rather than no data.
template <class Reply>
std::int32_t reply_with(const std::vector<std::uint8_t>& bytes, Reply&& reply) {
    static constexpr std::uint8_t kNoBytes = 0;
    return reply(bytes.empty() ? &kNoBytes : bytes.data(), bytes.size());
}

}  // namespace detail

// 15_0: hands the command to the hub's 12_0 for the page; the reply callback runs later, once:
// with the page's encoded answer, or with no data when the hub let go of the request unanswered.
// -1 (the callback never runs) when the bytes do not decode or the hub cannot be reached.
template <class R>
std::int32_t launch_to_render_request_callback(const std::uint8_t* data, std::size_t length,
                                               void* context, PluginReplyCallback reply) {
    using Response = typename R::Response;
    constexpr vudo_base::EntryBody entry(R::kCallbackEntryError);
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        auto request = detail::wrapped_request<R>(data, length);
        if (!request) return entry.failed(request.error());
        auto once = std::make_shared<ReplyOnce>(context, reply);
        // Unless the hub took the request, the caller keeps its context: nothing may reply, not
        // even when a failure below (an exception included) lets go of the road.
        struct DisarmUnlessHanded {
            ReplyOnce& once;
            bool handed = false;
            ~DisarmUnlessHanded() {
                if (!handed) once.disarm();
            }
        } guard{*once};
        // Slot A: the reply function, encoding the answer for the caller's callback.
        const auto slot_a = vizuzaror_base::
            ClosureWrapper<Response, vizuzaror_base::CrateResult<void>>::from_closure_sync(
                std::make_shared<std::function<vizuzaror_base::CrateResult<void>(Response)>>(
                    [once](Response answer) -> vizuzaror_base::CrateResult<void> {
                        const std::int32_t code = detail::reply_with(
                            answer.encode_to_vec(),
                            [&](auto* bytes, auto size) { return once->reply(bytes, size); });
                        if (code == 0) return {};
                        return std::unexpected(
                            VIZ_ERR(fmt::format("{}{}, response: {}", R::kCallbackEntryError, code,
                                                answer.debug_text_pretty())));
                    }));
        // Slot B: the hub's answer turned into the render response, then slot A.
        auto slot_b = std::make_shared<detail::LiveEngineResponseHandlerHolder>();
        slot_b->swap_object(
            std::make_shared<detail::LiveEngineResponseHandler>(detail::LiveEngineResponseHandler{
                [slot_a](detail::LiveEngineResponse response) -> vizuzaror_base::CrateResult<void> {
                    auto answer = vudo_proto_helpers::to_data_field_value<Response>(response);
                    if (!answer) return std::unexpected(std::move(answer).error());
                    return slot_a.closure_call(std::move(*answer));
                }}));
        const std::int32_t code =
            plugin_r_command_hub_12_0_launch_wrapped_request_live_engine_callback(
                &*request, kRenderPageClientType, &slot_b);
        guard.handed = code == 0;
        if (code == 0) return 0;
        return entry.failed(VIZ_ERR(fmt::format(
            "plugin_r_command_hub_12_0_launch_wrapped_request_live_engine_callback error: {}",
            code)));
    });
}

// 15_1: the same through the hub's 12_1, waiting for the page's answer; 0 once the reply
// callback took it, -1 on any failure (the callback is then never called).
template <class R>
std::int32_t launch_to_render_request_blocking(const std::uint8_t* data, std::size_t length,
                                               void* context, PluginReplyCallback reply) {
    using Response = typename R::Response;
    constexpr vudo_base::EntryBody entry(R::kBlockingEntryError);
    return entry.guarded([&] {
        if (!reply) return entry.failed_null("reply callback");
        auto request = detail::wrapped_request<R>(data, length);
        if (!request) return entry.failed(request.error());
        std::optional<detail::LiveEngineResponse> received;
        const std::int32_t code =
            plugin_r_command_hub_12_1_launch_wrapped_request_live_engine_blocking(
                &*request, kRenderPageClientType, &received);
        if (code != 0)
            return entry.failed(VIZ_ERR(fmt::format(
                "plugin_r_command_hub_12_1_launch_wrapped_request_live_engine_blocking error: {}",
                code)));
        auto present = vizuzaror_base::value_unwrap_position(std::move(received));
        if (!present) return entry.failed(present.error());
        auto answer = vudo_proto_helpers::to_data_field_value<Response>(*present);
        if (!answer) return entry.failed(answer.error());
        const std::int32_t replied =
            detail::reply_with(answer->encode_to_vec(),
                               [&](auto* bytes, auto size) { return reply(context, bytes, size); });
        if (replied == 0) return 0;
        return entry.failed(VIZ_ERR(fmt::format("{}{}, response: {}", R::kBlockingEntryError,
                                                replied, answer->debug_text_pretty())));
    });
}

}  // namespace live_adapter_glue
