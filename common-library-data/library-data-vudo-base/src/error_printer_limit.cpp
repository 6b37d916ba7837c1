#include "vudo_base/error_printer_limit.hpp"

#include <fmt/format.h>

#include <chrono>
#include <utility>

#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/crossed_time_string.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_base/logger_export.hpp"

namespace vudo_base {

using vizuzaror_base::CrateResult;
using PrintTask = ErrorPrinterRuntime::PrintTask;
using Window = AtomicMessagePrint::Window;

namespace {

// One summary per text, in byte order of the texts: the text trimmed, its first and its last
// stamp and the number of stamps.
ErrorPrinterRuntime::PrintTask print_window(std::shared_ptr<LogCenterLimited> center,
                                            PrintClosure print, std::shared_ptr<Window> window) {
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
            // The rest of this window's messages is lost; the next message prints at once.
            window->m_window_end_micro_sec.store(Window::kIdle);
            co_return printed;
        }
    }
    co_return vizuzaror_base::CrateResult<void>();
}

}  // namespace

ErrorPrinterRuntime ErrorPrinterRuntime::library_runtime() {
    return ErrorPrinterRuntime{
        [] {
            return std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        },
        [] { return vizuzaror_base::CrossedTimeString::time_stamp_with_random_string(); },
        [](PrintTask task) {
            return vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(std::move(task));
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
    // Of all callers that find the window ended, exactly one opens the next.
    const std::int64_t now = runtime.m_now_micro_sec();
    std::int64_t end = window->m_window_end_micro_sec.load();
    do {
        if (end != Window::kIdle && now < end) return {};
    } while (!window->m_window_end_micro_sec.compare_exchange_weak(end, now + kWindowMicroSec));

    auto spawned = runtime.m_spawn(print_window(center, std::move(print), window));
    // Without its print task the window would stay open for good: the key is made idle again.
    if (!spawned) window->m_window_end_micro_sec.store(Window::kIdle);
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
