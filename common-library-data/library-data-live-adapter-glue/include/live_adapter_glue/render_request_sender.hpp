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
// An event handler's send hands the typed request to the hub and takes the typed answer back;
// the entries 15_0 and 15_1 are the road for callers outside, which decode the bytes and then
// take the same typed path. Include it only in the adapter's file that instantiates the road.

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

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/registry/closure_wrapper.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/reply_once.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/live_engine_response_handler.hpp"

namespace live_adapter_glue {

using RenderPrint = void (*)(std::string);

// The page's client type, WebClientVideoRenderWebpage.
inline constexpr std::int32_t kRenderPageClientType = 1;

template <class R>
RenderPrint render_log_level(bool quiet) {
    return quiet ? &R::print_trace : &R::print_info;
}

// The context of one send without waiting: it takes the page's answer at most once, logs it and
// counts itself released. Destroyed unanswered (the hub let go of the request: refused, no
// answer in time, an answer of another command set), it logs the missing answer (-1003) the
// same way; disarmed (the send never reached the hub), it is released silently. Live contexts
// are counted, so that a send the hub let go of unanswered shows as one that was never released.
template <class R>
class LogContextPasser {
  public:
    using Response = typename R::Response;

    explicit LogContextPasser(bool quiet) : quiet_(quiet) {
        live().fetch_add(1, std::memory_order_relaxed);
    }
    ~LogContextPasser() {
        if (!done_.exchange(true, std::memory_order_acq_rel)) finish(-1003, Response{});
    }
    LogContextPasser(const LogContextPasser&) = delete;
    LogContextPasser& operator=(const LogContextPasser&) = delete;

    // The page's answer: 0, or -1004 for an answer without a field (the page sent no bytes).
    void answer(Response response) {
        if (done_.exchange(true, std::memory_order_acq_rel)) return;
        const std::int32_t code = response.encoded_len() == 0 ? -1004 : 0;
        finish(code, std::move(response));
    }

    // The send never reached the hub: nothing is logged on release.
    void disarm() {
        if (!done_.exchange(true, std::memory_order_acq_rel))
            live().fetch_sub(1, std::memory_order_relaxed);
    }

    static std::atomic<std::int64_t>& live() {
        static std::atomic<std::int64_t> count{0};
        return count;
    }

  private:
    void finish(std::int32_t code, Response answer) const {
        if (code != 0) {
            answer = R::display_failed(
                fmt::format("{}_sync_closure to proto slice err: {}", R::kClosureName, code));
            R::print_error(
                fmt::format("{}_closure err: {}", R::kClosureName, answer.debug_text_pretty()));
        }
        render_log_level<R>(quiet_)(fmt::format("receive to_render_response in {}:\n{}",
                                                R::kNativeSide, answer.debug_text_pretty()));
        const std::int64_t left = live().fetch_sub(1, std::memory_order_relaxed) - 1;
        render_log_level<R>(quiet_)(
            fmt::format("render context released, live contexts: {}", left));
    }

    bool quiet_;
    std::atomic<bool> done_{false};
};

namespace detail {

using vudo_proto_socket_bridge::LiveEngineResponseHandler;
using vudo_proto_socket_bridge::LiveEngineResponseHandlerHolder;
using LiveEngineRequest = vudo_proto_socket_bridge::CommandWrapperSendRequestLiveEngine;
using LiveEngineResponse = vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine;

template <class Response>
using AnswerSlot = vizuzaror_base::ClosureWrapper<Response, vizuzaror_base::CrateResult<void>>;

// The render command as its alternative of the hub's request wrapper, moved in.
template <class R>
std::optional<LiveEngineRequest> wrap_request(typename R::Request request) {
    constexpr std::size_t kIndex =
        vudo_proto_helpers::kFirstPayloadIndex<LiveEngineRequest, typename R::Request>;
    std::optional<LiveEngineRequest> wrapped(std::in_place, std::in_place_index<kIndex>);
    std::get<kIndex>(*wrapped).value = std::move(request);
    return wrapped;
}

template <class R>
vizuzaror_base::CrateResult<typename R::Request> decoded_request(const std::uint8_t* data,
                                                                 std::size_t length) {
    return vizuzaror_base::proto_from_buffer_vector<typename R::Request>(
        std::span<const std::uint8_t>(data, data ? length : 0));
}

// The reply callback's result with the encoded answer; an empty answer still hands a non-null
// pointer, so that it reads as no bytes rather than no data.
template <class Reply>
std::int32_t reply_with(const std::vector<std::uint8_t>& bytes, Reply&& reply) {
    static constexpr std::uint8_t kNoBytes = 0;
    return reply(bytes.empty() ? &kNoBytes : bytes.data(), bytes.size());
}

// The typed road: hands the request to the hub's 12_0; the hub's answer, turned into the render
// response, goes to `on_answer` later, on a worker of the hub. 0 once the hub took the request;
// otherwise the failure is logged after the entry's text, the answer never runs and `receiver`
// (what on_answer answers to) is disarmed, as it is when an exception leaves the hand-over.
template <class R, class Receiver, class OnAnswer>
std::int32_t hand_to_render_page(const vudo_base::EntryBody& entry, typename R::Request request,
                                 Receiver& receiver, OnAnswer on_answer) {
    using Response = typename R::Response;
    struct DisarmUnlessHanded {
        Receiver& receiver;
        bool handed = false;
        ~DisarmUnlessHanded() {
            if (!handed) receiver.disarm();
        }
    } guard{receiver};
    const auto answer = AnswerSlot<Response>::from_closure_sync(
        std::make_shared<std::function<vizuzaror_base::CrateResult<void>(Response)>>(
            std::move(on_answer)));
    std::optional<LiveEngineRequest> wrapped = wrap_request<R>(std::move(request));
    // The hub's answer turned into the render response, then the answer slot.
    auto holder = std::make_shared<LiveEngineResponseHandlerHolder>();
    holder->swap_object(std::make_shared<LiveEngineResponseHandler>(LiveEngineResponseHandler{
        [answer](LiveEngineResponse response) -> vizuzaror_base::CrateResult<void> {
            auto converted = vudo_proto_helpers::to_data_field_value<Response>(response);
            if (!converted) return std::unexpected(std::move(converted).error());
            return answer.closure_call(std::move(*converted));
        }}));
    const std::int32_t code = plugin_r_command_hub_12_0_launch_wrapped_request_live_engine_callback(
        &wrapped, kRenderPageClientType, &holder);
    guard.handed = code == 0;
    if (code == 0) return 0;
    return entry.failed(VIZ_ERR(fmt::format(
        "plugin_r_command_hub_12_0_launch_wrapped_request_live_engine_callback error: {}", code)));
}

}  // namespace detail

// An event handler's send: logs the request, hands it to the hub without waiting and answers at
// once with a note of the hand-off (command 10's failed message); the page's answer is only
// logged, by the send's context.
template <class R>
typename R::Response send_request_to_render(typename R::Request request) {
    using Response = typename R::Response;
    const bool quiet = R::is_quiet(request);
    const std::string text = request.debug_text_pretty();
    render_log_level<R>(quiet)(
        fmt::format("send to_render_request from {}:\n{}", R::kNativeSide, text));
    auto passer = std::make_shared<LogContextPasser<R>>(quiet);
    constexpr vudo_base::EntryBody entry(R::kCallbackEntryError);
    const std::int32_t code = entry.guarded([&] {
        return detail::hand_to_render_page<R>(
            entry, std::move(request), *passer,
            [passer](Response response) -> vizuzaror_base::CrateResult<void> {
                passer->answer(std::move(response));
                return {};
            });
    });
    return R::display_failed(
        fmt::format("async return empty response, result: {}, request: {}", code, text));
}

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
        auto request = detail::decoded_request<R>(data, length);
        if (!request) return entry.failed(request.error());
        auto once = std::make_shared<vudo_base::ReplyOnce>(context, reply);
        // The reply function, encoding the answer for the caller's callback; unless the hub took
        // the request, the caller keeps its context.
        return detail::hand_to_render_page<R>(
            entry, std::move(*request), *once,
            [once](Response answer) -> vizuzaror_base::CrateResult<void> {
                const std::int32_t code = detail::reply_with(
                    answer.encode_to_vec(),
                    [&](auto* bytes, auto size) { return once->reply(bytes, size); });
                if (code == 0) return {};
                return std::unexpected(
                    VIZ_ERR(fmt::format("{}{}, response: {}", R::kCallbackEntryError, code,
                                        answer.debug_text_pretty())));
            });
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
        auto request = detail::decoded_request<R>(data, length);
        if (!request) return entry.failed(request.error());
        std::optional<detail::LiveEngineRequest> wrapped =
            detail::wrap_request<R>(std::move(*request));
        std::optional<detail::LiveEngineResponse> received;
        const std::int32_t code =
            plugin_r_command_hub_12_1_launch_wrapped_request_live_engine_blocking(
                &wrapped, kRenderPageClientType, &received);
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
