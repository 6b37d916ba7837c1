// The four command-loop operations over the process's main-thread channel.

#include "vudo_image_debugger/face_channel_system/command_loop_export.hpp"

#include <mutex>

#include "vizuzaror_base/async/async_mutex.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"

namespace vudo_image_debugger {

namespace {

using vizuzaror_base::Task;
using vizuzaror_future_running::ConstRunTimeNative;

BodyClosure callback_body(CommandLoopCallback callback) {
    return std::make_shared<std::function<CrateResult<std::int32_t>(std::int64_t)>>(
        [callback](std::int64_t pointer) -> CrateResult<std::int32_t> {
            return callback(reinterpret_cast<void*>(static_cast<std::intptr_t>(pointer)));
        });
}

std::int64_t pointer_value(void* opaque) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(opaque));
}

Task<CrateResult<void>> poll_task(ThreadCommandSender sender, std::int64_t pointer,
                                  BodyClosure body, std::uint64_t interval_micros) {
    for (;;) {
        auto receiver = sender.send_command(FaceChannelDataRequestBasicCommonRequest(
            FaceChannelDataRequestCommonRequest::from_struct_closure(pointer, body)));
        CrateResult<std::int32_t> answer = std::unexpected(CrateError());
        if (receiver) {
            answer = co_await CommandLoopExport::receive_answer(*receiver, "response empty");
        } else {
            answer = std::unexpected(std::move(receiver).error());
        }
        if (!answer) VIZ_LOG_ERROR("{}", answer.error().compact());
        auto slept = co_await vizuzaror_future_running::CrossedAsyncSleep::from_duration(
            vizuzaror_future_running::CrossedDuration::from_micros(interval_micros));
        if (!slept) VIZ_LOG_ERROR("{}", slept.error().compact());
    }
}

}  // namespace

std::atomic<bool> CommandLoopExport::ATOMIC_HAS_NOT_INIT{true};

Task<CrateResult<std::int32_t>> CommandLoopExport::receive_answer(
    ThreadCommandReplyReceiver receiver, std::string empty_text) {
    auto guard = co_await receiver->write();
    std::optional<std::int32_t> value = co_await guard->recv();
    if (value) co_return *value;
    co_return std::unexpected(
        VIZ_ERR(empty_text).err_back(vizuzaror_base::value_unwrap_position(value).error()));
}

std::int32_t CommandLoopExport::command_context_loop_40_0_command_send_basic_init(
    void* opaque, CommandLoopCallback init, CommandLoopCallback make_current,
    void** response_slot) {
    if (!response_slot || !init || !make_current) {
        VIZ_LOG_ERROR("command_context_loop_40_0_command_send_basic_init error: {}",
                      VIZ_ERR("null slot or callback").compact());
        return -1;
    }
    const ThreadCommandSender sender = CommandMainLoopWrapper::default_sender();
    FaceChannelDataRequestBasicInitRequest request(
        FaceChannelDataRequestCommonRequest::from_struct_closure(pointer_value(opaque),
                                                                 callback_body(init)));
    // Two calls of one request's switch never overlap.
    auto mutex = std::make_shared<vizuzaror_base::AsyncMutex<std::monostate>>();
    request.switch_closure.closure_register(
        std::make_shared<std::function<CrateResult<std::int32_t>(std::monostate)>>(
            [mutex, make_current, opaque](std::monostate) -> CrateResult<std::int32_t> {
                return ConstRunTimeNative::block_on_future<std::int32_t>(vizuzaror_base::box_future(
                    [](std::shared_ptr<vizuzaror_base::AsyncMutex<std::monostate>> mutex,
                       CommandLoopCallback make_current,
                       void* opaque) -> Task<CrateResult<std::int32_t>> {
                        auto guard = co_await mutex->lock();
                        co_return make_current(opaque);
                    }(mutex, make_current, opaque)));
            }));
    VIZ_LOG_INFO("command_context_loop_40_0_command_send_basic_init: {}",
                 TraitThreadChannelRequest::debug_message(request));
    auto receiver = sender.send_command(std::move(request));
    if (!receiver) {
        VIZ_LOG_ERROR("command_context_loop_40_0_command_send_basic_init error: {}",
                      receiver.error().compact());
        return -1;
    }
    *response_slot = reinterpret_cast<void*>(static_cast<std::uintptr_t>(
        vizuzaror_base::PointerBox::from_value(CommandLoopResponse{std::move(*receiver)})
            .into_raw_address()));
    return 0;
}

std::int32_t CommandLoopExport::command_context_loop_40_1_manager_send_receive_poll_event(
    void* opaque, CommandLoopCallback poll, std::uint64_t interval_micros) {
    const ThreadCommandSender sender = CommandMainLoopWrapper::default_sender();
    BodyClosure body = callback_body(poll);
    if (!ATOMIC_HAS_NOT_INIT.exchange(false)) return 0;
    auto spawned = ConstRunTimeNative::spawn_future_result(vizuzaror_base::box_future(
        poll_task(sender, pointer_value(opaque), std::move(body), interval_micros)));
    if (!spawned) {
        VIZ_LOG_ERROR("command_main_loop_11_manager_send_receive_poll_event error: {}",
                      spawned.error().compact());
        return -1;
    }
    return 0;
}

namespace {

// The answer, or the deadline's error once that many micro-seconds passed first.
Task<CrateResult<std::int32_t>> answer_within(ThreadCommandReplyReceiver receiver,
                                              std::optional<std::uint64_t> deadline_micros) {
    if (!deadline_micros) {
        co_return co_await CommandLoopExport::receive_answer(std::move(receiver),
                                                             "response receive empty");
    }
    auto raced = co_await vizuzaror_base::race(
        CommandLoopExport::receive_answer(std::move(receiver), "response receive empty"),
        vizuzaror_future_running::CrossedAsyncSleep::from_duration(
            vizuzaror_future_running::CrossedDuration::from_micros(*deadline_micros)));
    if (auto* answer = std::get_if<CrateResult<std::int32_t>>(&raced)) co_return std::move(*answer);
    co_return std::unexpected(VIZ_ERR(
        "response deadline passed: " + std::to_string(*deadline_micros) + " micro-seconds"));
}

std::int32_t receive_response(void* response, std::optional<std::uint64_t> deadline_micros) {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(response));
    auto opened =
        vizuzaror_base::PointerBox::cast_box_raw_pointer_ref<CommandLoopResponse>(address);
    if (!opened) {
        VIZ_LOG_ERROR("command_context_loop_40_2_command_receive_response error: {}",
                      opened.error().compact());
        return -1;
    }
    // The box is freed once this wait ends, whatever its outcome.
    const vizuzaror_base::PointerBox box = vizuzaror_base::PointerBox::from_raw_address(address);
    auto answer = ConstRunTimeNative::block_on_future<std::int32_t>(
        vizuzaror_base::box_future(answer_within(opened->get().receiver, deadline_micros)));
    if (!answer) {
        VIZ_LOG_ERROR("command_context_loop_40_2_command_receive_response error: {}",
                      answer.error().compact());
        return -1;
    }
    return *answer;
}

}  // namespace

std::int32_t CommandLoopExport::command_context_loop_40_2_command_receive_response(void* response) {
    return receive_response(response, std::nullopt);
}

std::int32_t CommandLoopExport::command_context_loop_40_2_command_receive_response_within(
    void* response, std::uint64_t deadline_micros) {
    return receive_response(response, deadline_micros);
}

std::int32_t CommandLoopExport::command_main_loop_12_manager_block_local_render() {
    const std::shared_ptr<ChannelMainThread> manager = CommandMainLoopWrapper::default_manager();
    auto ended = ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future(manager->block_channel_thread_async()));
    if (!ended) {
        VIZ_LOG_ERROR("command_main_loop_12_manager block_local_render error: {}",
                      ended.error().compact());
        return -1;
    }
    VIZ_LOG_INFO("command_main_loop_12_manager block_local_render finished");
    return 0;
}

}  // namespace vudo_image_debugger
