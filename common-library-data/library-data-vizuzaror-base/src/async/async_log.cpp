#include "vizuzaror_base/async/async_log.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_facade.hpp"

namespace vizuzaror_base {

namespace {

LogLevel record_level(AsyncLogLevel level) {
    switch (level) {
        case AsyncLogLevel::error:
            return LogLevel::Error;
        case AsyncLogLevel::warn:
            return LogLevel::Warn;
        case AsyncLogLevel::info:
            return LogLevel::Info;
        case AsyncLogLevel::debug:
            return LogLevel::Debug;
        case AsyncLogLevel::trace:
            return LogLevel::Trace;
    }
    return LogLevel::Error;
}

void write_to_standard_error(LogLevel level, std::string_view target, std::string_view position,
                             std::string_view message) {
    const std::string record =
        fmt::format("[{}] {} {}: {}\n", log_level_name(level), target, position, message);
    std::string_view rest = record;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

void async_log(AsyncLogLevel level, std::string_view target, std::string_view file,
               std::uint32_t line, std::string_view message) {
    const LogLevel record = record_level(level);
    if (!log_level_passes(record, LogFacade::max_level())) return;
    if (!LogFacade::logger())
        write_to_standard_error(record, target, position_text(file, line), message);
    LogFacade::log(LogRecord(record, target, file, line, "{}", fmt::make_format_args(message)));
}

}  // namespace vizuzaror_base
