#include "vudo_base/error_printer_limit.hpp"

#include <fmt/format.h>

#include <utility>

#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_base/logger_export.hpp"

namespace vudo_base {

using vizuzaror_base::CrateResult;
using PrintTask = ErrorPrinterRuntime::PrintTask;
using Window = AtomicMessagePrint::Window;

namespace {

// The end of a pass: the key is idle again.
PrintTask end_pass(std::shared_ptr<Window> window) {
    window->m_passing.store(false);
    co_return CrateResult<void>();
}

// After the pause, the task that the pause was started with. A sleep that fails ends the pause
// early: what follows runs either way, so that the key is not left closed, and the sleep's error
// is the outcome.
PrintTask after_pause(PrintTask after) {
    auto paused = co_await vizuzaror_future_running::CrossedAsyncSleep::pause_from_duration(
        vizuzaror_future_running::CrossedDuration::from_secs(ErrorPrinterLimit::kPauseSecs));
    auto ended = co_await std::move(after);
    if (!paused) co_return paused;
    co_return ended;
}

// One summary per text, in byte order of the texts: the text trimmed, its first and its last
// stamp and the number of stamps; then the pass pauses, counted from the end of its printing.
PrintTask summary_pass(std::shared_ptr<LogCenterLimited> center, PrintClosure print,
                       std::shared_ptr<Window> window,
                       std::function<CrateResult<void>(PrintTask)> spawn_after_pause) {
    std::map<std::string, std::set<std::string>> taken;
    {
        std::lock_guard lock(center->lock);
        taken.swap(center->m_message_map);
    }
    for (const auto& [message, stamps] : taken) {
        const std::string summary = std::string(vizuzaror_base::trim_white_space(message)) + "\n" +
                                    *stamps.begin() + " as start\n" + *stamps.rbegin() +
                                    " as end\ncount: " + std::to_string(stamps.size());
        auto printed = print.closure_call(summary);
        if (!printed) {
            // The rest of this pass's messages is lost; the next message prints at once.
            window->m_passing.store(false);
            co_return printed;
        }
    }
    auto paused = spawn_after_pause(end_pass(window));
    // Without its pause the key would stay closed for good: it is made idle at once.
    if (!paused) window->m_passing.store(false);
    co_return paused;
}

}  // namespace

ErrorPrinterRuntime ErrorPrinterRuntime::library_runtime() {
    using vizuzaror_future_running::ConstRunTime10;
    return ErrorPrinterRuntime{
        [] { return vizuzaror_base::CrossedTimeString::time_stamp_with_random_string(); },
        [](PrintTask task) { return ConstRunTime10::base_spawn_result_10(std::move(task)); },
        [](PrintTask after) {
            return ConstRunTime10::base_spawn_pause_10(after_pause(std::move(after)));
        }};
}

std::shared_ptr<Window> AtomicMessagePrint::once_cell_window(const std::string& key) const {
    std::unique_lock lock(m_window_map->lock);
    auto& window = m_window_map->map[key];
    if (!window) window = std::make_shared<Window>();
    return window;
}

std::shared_ptr<LogCenterLimited> ErrorPrinterLimit::log_center(const std::string& key) const {
    std::lock_guard lock(m_center_map->lock);
    auto& center = m_center_map->map[key];
    if (!center) center = std::make_shared<LogCenterLimited>();
    return center;
}

CrateResult<void> ErrorPrinterLimit::log_limited(const AtomicMessagePrint& windows,
                                                 const ErrorPrinterRuntime& runtime,
                                                 std::string message, std::string key,
                                                 PrintClosure print) const {
    const std::shared_ptr<Window> window = windows.once_cell_window(key);
    const std::string stamp = runtime.m_stamp();
    const std::shared_ptr<LogCenterLimited> center = log_center(key);
    {
        std::lock_guard lock(center->lock);
        center->m_message_map[std::move(message)].insert(stamp);
    }
    // Of all callers that find the key idle, exactly one opens the next pass.
    bool idle = false;
    if (!window->m_passing.compare_exchange_strong(idle, true)) return {};
    auto spawned = runtime.m_spawn(
        summary_pass(center, std::move(print), window, runtime.m_spawn_after_pause));
    // Without its print task the key would stay closed for good: it is made idle again.
    if (!spawned) window->m_passing.store(false);
    return spawned;
}

CrateResult<void> ErrorPrinterLimit::log_with_closure_address_limited(std::string message,
                                                                      std::string key,
                                                                      PrintClosure print) {
    using vizuzaror_base::GlobalRefSync;
    const auto printer =
        GlobalRefSync::get_ref_sync_or_init<ErrorPrinterLimit>([] { return ErrorPrinterLimit{}; });
    const auto windows = GlobalRefSync::get_ref_sync_or_init<AtomicMessagePrint>(
        [] { return AtomicMessagePrint{}; });
    return printer->log_limited(*windows, ErrorPrinterRuntime::library_runtime(),
                                std::move(message), std::move(key), std::move(print));
}

std::string ErrorPrinterLimit::closure_address_key(PrintTextFunction function) {
    return fmt::format("{:X}", reinterpret_cast<std::uintptr_t>(function));
}

PrintClosure ErrorPrinterLimit::print_closure_of(PrintTextFunction function) {
    return PrintClosure::from_closure_sync(
        std::make_shared<std::function<CrateResult<void>(std::string)>>(
            [function](std::string text) -> CrateResult<void> {
                function(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
                return {};
            }));
}

CrateResult<void> ErrorPrinterLimit::log_with_closure_limited(std::string message,
                                                              PrintTextFunction function) {
    return log_with_closure_address_limited(std::move(message), closure_address_key(function),
                                            print_closure_of(function));
}

CrateResult<void> ErrorPrinterLimit::log_error_limited(std::string message) {
    return log_with_closure_limited(
        std::move(message), &LoggerExportStruct::message_print_with_content_closure::log_error);
}

std::shared_ptr<LogCenterLimited> ErrorPrinterLimit::once_cell_log_center_limited(
    const std::string& key) {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ErrorPrinterLimit>(
               [] { return ErrorPrinterLimit{}; })
        ->log_center(key);
}

}  // namespace vudo_base
