#pragma once
// The six ordered log levels of the logging facade.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vizuzaror_base {

enum class LogLevelFilter : std::uint8_t {
    Off = 0,
    Error = 1,
    Warn = 2,
    Info = 3,
    Debug = 4,
    Trace = 5
};

inline constexpr std::array<std::string_view, 6> kLogLevelDebugNames = {"Off",  "Error", "Warn",
                                                                        "Info", "Debug", "Trace"};
inline constexpr std::array<std::string_view, 6> kLogLevelPrintedNames = {"off",  "error", "warn",
                                                                          "info", "debug", "trace"};

inline std::string_view log_level_debug_name(LogLevelFilter level) {
    return kLogLevelDebugNames[static_cast<std::size_t>(level)];
}

}  // namespace vizuzaror_base
