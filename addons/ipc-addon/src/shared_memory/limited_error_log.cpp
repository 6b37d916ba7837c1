#include "ipc_addon/shared_memory/limited_error_log.hpp"

#include <memory>

#include "ipc_addon/shared_memory/shared_memory_settings.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_base/error_printer_limit.hpp"

namespace ipc_addon {

namespace {

using vizuzaror_base::CrateResult;
using PrintTask = vudo_base::ErrorPrinterRuntime::PrintTask;

constexpr std::string_view kKey = "ipc_addon limited error log";

// The process's store of texts and stamps, and its window; never destroyed.
const vudo_base::ErrorPrinterLimit& ONCE_CELL_LOG_INFO_MAP() {
    static const auto* const store = new vudo_base::ErrorPrinterLimit();
    return *store;
}
const vudo_base::AtomicMessagePrint& ATOMIC_PRINT() {
    static const auto* const windows = new vudo_base::AtomicMessagePrint();
    return *windows;
}

// The window, then the summaries: a sleep that fails ends the window early.
PrintTask summary_after_window(PrintTask summary) {
    const std::uint64_t seconds =
        ContextSharedLimitedErrorLogWindowSec::once_cell_element_arc_default()->m_value;
    auto slept = co_await vizuzaror_future_running::CrossedAsyncSleep::pause_from_duration(
        vizuzaror_future_running::CrossedDuration::from_secs(seconds));
    auto printed = co_await std::move(summary);
    if (!slept) co_return slept;
    co_return printed;
}

const vudo_base::ErrorPrinterRuntime& window_runtime() {
    using vizuzaror_future_running::ConstRunTime10;
    static const auto* const runtime = new vudo_base::ErrorPrinterRuntime{
        [] { return vizuzaror_base::CrossedTimeString::time_stamp_with_random_string(); },
        [](PrintTask summary) {
            return ConstRunTime10::base_spawn_result_10(summary_after_window(std::move(summary)));
        },
        // The window closes as soon as its summaries are written.
        [](PrintTask close) { return ConstRunTime10::base_spawn_result_10(std::move(close)); }};
    return *runtime;
}

vudo_base::PrintClosure error_record() {
    return vudo_base::PrintClosure::from_closure_sync(
        std::make_shared<std::function<CrateResult<void>(std::string)>>(
            [](std::string summary) -> CrateResult<void> {
                VIZ_LOG_ERROR("{}", summary);
                return {};
            }));
}

}  // namespace

CrateResult<void> log_error_limited(std::string text) {
    return ONCE_CELL_LOG_INFO_MAP().log_limited(ATOMIC_PRINT(), window_runtime(), std::move(text),
                                                std::string(kKey), error_record());
}

}  // namespace ipc_addon
