#include "vudo_system_info/system_process_watcher.hpp"

#include <unistd.h>

#include "crab_base/context_target_process_watching.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"

namespace vudo_system_info {

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

// Ends the whole process at once: the process does not wait for its other tasks or its final
// wait. The logs are flushed first, and `_exit` leaves without running the exit handlers and
// static destructors that other threads may still depend on.
[[noreturn]] void exit_self_process(const CrateError& error) {
    const std::uint32_t own = vizuzaror_base::CrossedProcess::process_id();
    VIZ_LOG_ERROR("watch error: {}, should exit self process: {}", error.detailed(), own);
    VIZ_LOG_ERROR("start to kill self process {} now", own);
    if (const vizuzaror_base::TraitLog* logger = vizuzaror_base::LogFacade::logger())
        logger->flush();
    ::_exit(0);
}

Task<CrateResult<void>> watch_once_of(TargetProcess target) {
    auto current = co_await SystemCoreWrapper::process_exec_name_from_id(
        target.m_system_core, target.m_watching_process_id);
    if (!current) co_return std::unexpected(std::move(current).error());
    if (*current != target.m_process_exec_name) {
        co_return std::unexpected(
            VIZ_ERR("process name changed, so exit: src: " +
                    std::string(vizuzaror_base::trim_white_space(target.m_process_exec_name)) +
                    ", current: " + *current));
    }
    VIZ_LOG_DEBUG("watch success, should continue, id: {}, process: {}",
                  target.m_watching_process_id, target.m_process_exec_name);
    co_return CrateResult<void>();
}

Task<CrateResult<void>> interval_watch_of(TargetProcess target) {
    using vizuzaror_future_running::CrossedAsyncSleep;
    using vizuzaror_future_running::CrossedDuration;
    for (;;) {
        auto slept = co_await CrossedAsyncSleep::from_duration(
            CrossedDuration::from_secs(TargetProcess::kWatchInterval.count()));
        if (!slept) co_return slept;
        auto watched = co_await watch_once_of(target);
        if (!watched) exit_self_process(watched.error());
    }
}

// The watchdog job: blocks the worker that runs it on the watch loop, with the runtime entered,
// for as long as the loop runs (normally the life of the process); the worker's queued tasks go
// to the other workers first.
Task<CrateResult<void>> watchdog_job(std::uint32_t watching_process_id) {
    co_return vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future(
            SystemProcessWatcher::kill_self_from_watching_process_id(watching_process_id)));
}

// Runs the watchdog job as a task of its own and awaits its result.
Task<CrateResult<void>> watchdog_task(std::uint32_t watching_process_id) {
    co_return co_await vizuzaror_future_running::TaskOptimization::spawn_and_wait(
        watchdog_job(watching_process_id));
}

CrateResult<void> not_watched(CrateError error) {
    VIZ_LOG_ERROR("target process from_console_input error, not watch, {}", error.detailed());
    return std::unexpected(std::move(error));
}

}  // namespace

Task<CrateResult<TargetProcess>> TargetProcess::from_watching_process_id(
    std::uint32_t watching_process_id) {
    TargetProcess target{SystemCoreWrapper::once_default_system_core(), watching_process_id, {}};
    auto name = co_await SystemCoreWrapper::process_exec_name_from_id(target.m_system_core,
                                                                      watching_process_id);
    if (!name) co_return std::unexpected(std::move(name).error());
    target.m_process_exec_name = std::move(*name);
    co_return target;
}

Task<CrateResult<void>> TargetProcess::watch_once() const { return watch_once_of(*this); }

Task<CrateResult<void>> TargetProcess::interval_watch_killing_self() const {
    return interval_watch_of(*this);
}

void SystemProcessWatcher::kill_self_from_target_watching_process_id() {
    const std::uint32_t watched = crab_base::ContextSharedElementTargetProcessWatchingIdConfig::
                                      once_cell_element_arc_default()
                                          ->m_target_process_id;
    // A failure to start is logged by the spawn bridge; the caller carries on.
    (void)vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(watchdog_task(watched));
}

Task<CrateResult<void>> SystemProcessWatcher::kill_self_from_watching_process_id(
    std::uint32_t watching_process_id) {
    if (watching_process_id == vizuzaror_base::CrossedProcess::process_id()) {
        co_return not_watched(
            VIZ_ERR("should not watching self process: " + std::to_string(watching_process_id)));
    }
    auto target = co_await TargetProcess::from_watching_process_id(watching_process_id);
    if (!target) co_return not_watched(std::move(target).error());
    co_return co_await target->interval_watch_killing_self();
}

}  // namespace vudo_system_info
