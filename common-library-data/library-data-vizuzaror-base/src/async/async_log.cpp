#include "vizuzaror_base/async/async_log.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vizuzaror_base {

namespace {

std::string_view level_text(AsyncLogLevel level) {
    switch (level) {
        case AsyncLogLevel::error:
            return "ERROR";
        case AsyncLogLevel::warn:
            return "WARN";
        case AsyncLogLevel::info:
            return "INFO";
        case AsyncLogLevel::debug:
            return "DEBUG";
        case AsyncLogLevel::trace:
            return "TRACE";
    }
    return "ERROR";
}

}  // namespace

void async_log(AsyncLogLevel level, std::string_view target, std::string_view position,
               std::string_view message) {
    const std::string record =
        fmt::format("[{}] {} {}: {}\n", level_text(level), target, position, message);
    std::string_view rest = record;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace vizuzaror_base
