#pragma once
// The throttled printer: errors that repeat at the rate of their cause are printed once at first
// and then summarised, per key, at most once per pass. A caller hands over a message, a key and
// a print function; the first message of an idle key opens a summary pass, a task of the
// library's runtime that prints everything recorded for the key so far (one summary per text with
// its first and last stamp and its count) and then pauses 60 seconds. Messages that come while a
// pass prints or pauses are recorded; the first message after the pause opens the next pass.
// The printing is business work that a final wait waits for; the pause is not, so a process
// whose only pending work is a pause ends at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/registry/closure_wrapper.hpp"
#include "vizuzaror_base/values/type_name.hpp"

// The print function's result, spelled as the framework's type names are.
template <>
struct vizuzaror_base::TypeNameOf<vizuzaror_base::CrateResult<void>> {
    static std::string full_name() {
        return "core::result::Result<(), " + full_type_name<CrateError>() + ">";
    }
};

namespace vudo_base {

// A print function: takes one summary, succeeds or says why not.
using PrintClosure = vizuzaror_base::ClosureWrapper<std::string, vizuzaror_base::CrateResult<void>>;
// A print function of the C interface: a text's bytes and its length.
using PrintTextFunction = void (*)(const std::uint8_t*, std::size_t);

// The messages recorded for one key since its last print: text to its stamps.
struct LogCenterLimited {
    std::mutex lock;
    std::map<std::string, std::set<std::string>> m_message_map;
};

// What the printer takes from its surroundings: the stamp of a message, the start of a pass's
// print task, and the start of the task that a pass runs after its pause. A task ends with the
// print function's error, if any.
struct ErrorPrinterRuntime {
    using PrintTask = vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>;
    std::function<std::string()> m_stamp;
    std::function<vizuzaror_base::CrateResult<void>(PrintTask)> m_spawn;
    std::function<vizuzaror_base::CrateResult<void>(PrintTask)> m_spawn_after_pause;

    // The framework's time stamps and this library's runtime: a print task is a registered
    // business task (the process's final wait waits for it, and an error it ends with is logged);
    // the pause is a 60-second sleep in a task that no final wait waits for.
    static ErrorPrinterRuntime library_runtime();
};

// Registry object: the window of every key.
struct AtomicMessagePrint {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_base::common::crossed_shared_vudo_base::crossed_error_print::"
        "error_printer_limit::AtomicMessagePrint";

    struct Window {
        // From the opening of a pass until its pause ends; cleared at once when the pass cannot
        // print or cannot start its pause.
        std::atomic<bool> m_passing{false};
    };
    struct WindowMap {
        std::shared_mutex lock;
        std::map<std::string, std::shared_ptr<Window>> map;
    };
    std::shared_ptr<WindowMap> m_window_map = std::make_shared<WindowMap>();

    // The key's window, idle on the key's first message.
    std::shared_ptr<Window> once_cell_window(const std::string& key) const;
};

// Registry object: the recorded messages of every key.
struct ErrorPrinterLimit {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_base::common::crossed_shared_vudo_base::crossed_error_print::"
        "error_printer_limit::ErrorPrinterLimit";
    static constexpr std::string_view kTarget =
        "crate_vudo_base::common::crossed_shared_vudo_base::crossed_error_print::"
        "error_printer_limit";
    static constexpr std::uint64_t kPauseSecs = 60;

    struct CenterMap {
        std::mutex lock;
        std::map<std::string, std::shared_ptr<LogCenterLimited>> map;
    };
    std::shared_ptr<CenterMap> m_center_map = std::make_shared<CenterMap>();

    // The key's log center, made empty on the key's first message.
    std::shared_ptr<LogCenterLimited> log_center(const std::string& key) const;

    // Records the message under the key; when the key is idle, opens its next pass and starts
    // the pass's print task. The caller waits only for the recording.
    vizuzaror_base::CrateResult<void> log_limited(const AtomicMessagePrint& windows,
                                                  const ErrorPrinterRuntime& runtime,
                                                  std::string message, std::string key,
                                                  PrintClosure print) const;

    // log_limited on the process's registry objects and this library's runtime.
    static vizuzaror_base::CrateResult<void> log_with_closure_address_limited(std::string message,
                                                                              std::string key,
                                                                              PrintClosure print);
    // Keyed by the function's address; the function gets each summary's bytes and length.
    static vizuzaror_base::CrateResult<void> log_with_closure_limited(std::string message,
                                                                      PrintTextFunction function);
    // Printed as error records of this library's log; one key for every caller in the library.
    static vizuzaror_base::CrateResult<void> log_error_limited(std::string message);
    // The process's log center of the key.
    static std::shared_ptr<LogCenterLimited> once_cell_log_center_limited(const std::string& key);

    // The key of a print function of the C interface.
    static std::string closure_address_key(PrintTextFunction function);
    // The print function that hands each summary to the C function.
    static PrintClosure print_closure_of(PrintTextFunction function);
};

}  // namespace vudo_base
