#pragma once
// The log builder: it installs this library's logger once (`check_log_init`), builds the logger
// and its file and console sinks, and holds the direct writers that put a prepared text into this
// library's log file without the facade. The console writer and the text cleaning come from the
// low `ConsoleWriter`, which the layers below the logger use on their own.

#include <cstdint>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_record.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

class BaseLog;

struct BaseLogBuilder : ConsoleWriter {
    // The target of the set-up record.
    static constexpr std::string_view kTarget =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_log::"
        "base_log_builder";

    // Installs this library's logger on the first call and writes the set-up record; later
    // calls return at once. Other threads that log meanwhile wait until the logger is in place.
    static void check_log_init();

    // A logger with one sink, the file sink.
    static BaseLog default_logger();
    // The logger, with the console sink appended when the console-log setting is on.
    static BaseLog console_object(BaseLog logger);
    // The file sink's callback: `log_message_to_file` of the text; always success.
    static CrateResult<void> from_file_logging(std::string text);

    // The calling thread's back-trace, one frame per entry, cleaned like every record text.
    static std::string back_trace_string();

    // Appends the text and a line feed to this library's log file in one write call.
    static void log_message_to_file(std::string_view text);
    // Appends the text and a line feed to the file; a failure is printed and the text lost.
    static void log_message_to_specific_file(std::string_view text, std::string_view path);
    // `log_message_to_file`, then `log_message_to_console`.
    static void log_message_both_file_console(std::string_view text);

    // A record with a prepared message, for code that has no format text of its own: tested
    // against the maximum level and handed to the facade like a macro's record.
    static void log_text_record(LogLevel level, std::string_view target, std::string_view file,
                                std::uint32_t line, std::string_view message);
};

}  // namespace vizuzaror_base
