#pragma once
// One record of the logging facade: level, target, source file, line and a message that is
// rendered only when a logger asks for it.

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/settings/log_level.hpp"

namespace vizuzaror_base {

// The level of a record; a record passes a maximum level at or above its own (error lowest).
enum class LogLevel : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE".
std::string_view log_level_name(LogLevel level);

inline bool log_level_passes(LogLevel level, LogLevelFilter max_level) {
    return static_cast<std::uint8_t>(level) <= static_cast<std::uint8_t>(max_level);
}

struct LogMetadata {
    LogLevel level = LogLevel::Error;
    std::string_view target;
};

// A record as the facade delivers it. It refers to the emitting call's texts and arguments, so it
// lives only for that call; `message()` renders it.
class LogRecord {
  public:
    LogRecord(LogLevel level, std::string_view target, std::optional<std::string_view> file,
              std::optional<std::uint32_t> line, fmt::string_view format, fmt::format_args args)
        : level_(level), target_(target), file_(file), line_(line), format_(format), args_(args) {}

    LogLevel level() const { return level_; }
    std::string_view target() const { return target_; }
    std::optional<std::string_view> file() const { return file_; }
    std::optional<std::uint32_t> line() const { return line_; }
    LogMetadata metadata() const { return {level_, target_}; }
    std::string message() const { return fmt::vformat(format_, args_); }
    // Renders the message at the end of the text.
    void append_message(std::string& text) const {
        fmt::vformat_to(std::back_inserter(text), format_, args_);
    }
    std::string_view format_text() const { return {format_.data(), format_.size()}; }

  private:
    LogLevel level_;
    std::string_view target_;
    std::optional<std::string_view> file_;
    std::optional<std::uint32_t> line_;
    fmt::string_view format_;
    fmt::format_args args_;
};

}  // namespace vizuzaror_base
