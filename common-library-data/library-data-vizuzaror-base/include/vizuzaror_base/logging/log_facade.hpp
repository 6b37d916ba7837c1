#pragma once
// The logging facade of one library: its maximum level, which the record macros test before a
// record is built, and the one logger installed in it. Every library links its own copy of this
// state (symbols stay inside each library), so each library has its own logger and level.

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/logging/log_record.hpp"
#include "vizuzaror_base/settings/log_level.hpp"

namespace vizuzaror_base {

// What the facade hands records to.
class TraitLog {
  public:
    virtual ~TraitLog() = default;
    virtual bool enabled(const LogMetadata& metadata) const = 0;
    virtual void log(const LogRecord& record) const = 0;
    virtual void flush() const = 0;
};

// The facade's refusal of a second logger.
struct SetLoggerError {
    std::string debug_text(bool) const { return "SetLoggerError(())"; }
};

namespace detail {
// This library's maximum level; Trace until the logger's set-up fixes it, so that nothing that
// is emitted while the logger is being installed is dropped before the set-up decides.
extern std::atomic<std::uint8_t> g_log_max_level;
}  // namespace detail

struct LogFacade {
    static LogLevelFilter max_level() {
        return static_cast<LogLevelFilter>(detail::g_log_max_level.load(std::memory_order_relaxed));
    }
    static void set_max_level(LogLevelFilter level);

    // Installs the library's logger for the life of the library; a second logger is refused.
    // Records that arrived before (kept by `log`) are handed to it at once, those above the
    // maximum level left out.
    static std::expected<void, SetLoggerError> set_boxed_logger(std::unique_ptr<TraitLog> logger);
    // The installed logger, or null.
    static const TraitLog* logger();

    // Hands the record to the installed logger; without one the record is kept for it.
    static void log(const LogRecord& record);
};

// Builds the record of a macro call and hands it to the facade.
template <class... Args>
void log_emit(LogLevel level, std::string_view target, const char* file, std::uint32_t line,
              fmt::format_string<Args...> format, Args&&... args) {
    LogFacade::log(LogRecord(level, target, file, line, format, fmt::make_format_args(args...)));
}

}  // namespace vizuzaror_base
