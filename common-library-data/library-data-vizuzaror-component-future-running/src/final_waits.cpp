// The final waits: a waiter task drains the task center, then hands a value (nothing, or the
// library's runtime) to the thread that blocks on it.

#include <variant>

#include "runtime_log.hpp"
#include "task_log.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/number_display.hpp"
#include "vizuzaror_future_running/base_run_time_native_10.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/const_task_center.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::CrateResult;
using vizuzaror_base::OneshotSender;

namespace {

// The runtime left in the sender of a hand-over that nobody receives is shut down.
void release_unsent(std::monostate) {}
void release_unsent(Runtime* runtime) { runtime->shutdown(); }

// The waiter: drains the business and the basic task centers, makes the value and sends it to
// the blocked thread. A failure drops the sender unsent, which the blocked thread sees.
template <class V, class Make>
vizuzaror_base::Task<CrateResult<void>> wait_on_generic_10(OneshotSender<V> sender, Make make,
                                                           std::string_view type_name) {
    detail::task_log(detail::LogLevel::Info, detail::kBaseRunTimeTarget,
                     "wait_on_generic_10 get_next_join_future_10: " + std::string(type_name));
    auto drained = co_await ConstTaskCenter::get_next_join_future_10();
    if (!drained) co_return drained;
    CrateResult<V> value = make();
    if (!value) co_return std::unexpected(std::move(value.error()));
    if (auto sent = sender.send(std::move(*value)); !sent) {
        auto error = VIZ_ERR("send run time err");
        detail::task_log(detail::LogLevel::Error, detail::kBaseRunTimeTarget, error.detailed());
        release_unsent(sent.error());
        co_return std::unexpected(std::move(error));
    }
    co_return CrateResult<void>();
}

// Spawns the waiter under a waiter identity and blocks on its value; the common steps of both
// final waits.
template <class V, class Make>
CrateResult<V> wait_for_value(const ArcNative10RunTime& cell, Make make,
                              std::string_view type_name) {
    auto [sender, receiver] = vizuzaror_base::oneshot_channel<V>();
    ConstTaskInfo info = ConstTaskInfo::from_task_priority(ConstTaskInfo::kPriorityWaiter);
    auto waiter = vizuzaror_base::box_future(
        wait_on_generic_10<V>(std::move(sender), std::move(make), type_name));
    {
        auto guard = cell.read();
        if (!guard) return std::unexpected(std::move(guard.error()));
        const ArcNative10RunTime::Value& runtime = **guard;
        if (!runtime) return std::unexpected(runtime.error());
        auto spawned =
            BaseRunTimeNative10::spawn_10_priority(**runtime, std::move(info), std::move(waiter));
        if (!spawned) return std::unexpected(std::move(spawned.error()));
    }
    auto received = vizuzaror_base::park_on_future(receiver);
    if (!received) {
        auto error = VIZ_ERR("base_run_time receive error: " + received.error().debug_text());
        detail::task_log(detail::LogLevel::Error, detail::kBaseRunTimeTarget, error.detailed());
        return std::unexpected(std::move(error));
    }
    return std::move(*received);
}

void log_running_at() {
    detail::task_log(detail::LogLevel::Info, detail::kBaseRunTimeTarget,
                     "take_wait_on_future_10, running at " +
                         vizuzaror_base::to_day_hour_min_sec_trim_string_show(
                             vizuzaror_base::CrossedTimeString::elapsed_micro_sec()));
}

}  // namespace

CrateResult<void> BaseRunTimeNative10::only_wait_on_future_10() {
    return only_wait_on_future_10_in(ref_base_run_time_native_10());
}

CrateResult<void> BaseRunTimeNative10::only_wait_on_future_10_in(const ArcNative10RunTime& cell) {
    auto waited = wait_for_value<std::monostate>(
        cell, [] { return CrateResult<std::monostate>(); }, "()");
    if (!waited) return std::unexpected(std::move(waited.error()));
    log_running_at();
    return {};
}

CrateResult<void> ConstRunTimeNative::take_wait_on_future() {
    return take_wait_on_future_in(ref_base_run_time_native_10());
}

CrateResult<void> ConstRunTimeNative::take_wait_on_future_in(const ArcNative10RunTime& cell) {
    // Swaps the runtime out of the cell, whatever the cell held; an earlier take leaves its
    // error, which is then the outcome.
    auto hand_over = [cell]() -> CrateResult<Runtime*> {
        auto guard = cell.write();
        if (!guard) return std::unexpected(std::move(guard.error()));
        ArcNative10RunTime::Value taken = std::exchange(
            **guard, ArcNative10RunTime::Value(std::unexpected(VIZ_ERR(
                         "run time already taken: " +
                         vizuzaror_base::CrossedTimeString::time_stamp_with_random_string()))));
        return taken;
    };
    auto runtime = wait_for_value<Runtime*>(cell, std::move(hand_over), "Runtime");
    if (!runtime) return std::unexpected(std::move(runtime.error()));
    (*runtime)->shutdown();
    log_running_at();
    return {};
}

}  // namespace vizuzaror_future_running
