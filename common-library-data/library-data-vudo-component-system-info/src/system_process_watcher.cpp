#include "vudo_system_info/system_process_watcher.hpp"

#include <unistd.h>

#include "system_info_log.hpp"
#include "vizuzaror_base/base_string.hpp"
#include "vizuzaror_base/platform_env.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vudo_async_process/library_runtime.hpp"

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
    VUDO_SYSTEM_INFO_LOG(error, "watch error: " + error.detailed() +
                                    ", should exit self process: " + std::to_string(own));
    VUDO_SYSTEM_INFO_LOG(error, "start to kill self process " + std::to_string(own) + " now");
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
    VUDO_SYSTEM_INFO_LOG(debug, "watch success, should continue, id: " +
                                    std::to_string(target.m_watching_process_id) +
                                    ", process: " + target.m_process_exec_name);
    co_return CrateResult<void>();
}

Task<CrateResult<void>> interval_watch_of(TargetProcess target) {
    auto runtime = vudo_async_process::library_runtime();
    if (!runtime) co_return std::unexpected(std::move(runtime).error());
    for (;;) {
        const auto slept =
            co_await vizuzaror_future_running::wait_timer(**runtime, TargetProcess::kWatchInterval);
        if (slept) co_return std::unexpected(VIZ_ERR("watch sleep error: " + slept.message()));
        auto watched = co_await watch_once_of(target);
        if (!watched) exit_self_process(watched.error());
    }
}

CrateResult<void> not_watched(CrateError error) {
    VUDO_SYSTEM_INFO_LOG(error,
                         "target process from_console_input error, not watch, " + error.detailed());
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
