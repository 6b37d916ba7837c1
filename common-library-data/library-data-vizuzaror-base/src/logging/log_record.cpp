/*
 * Turns a log level into its name by using its numeric value, 0 to 5, as a table index: 1 gives
 * "ERROR", 0 an empty text.
 */
#include "vizuzaror_base/logging/log_record.hpp"

#include <array>

namespace vizuzaror_base {

std::string_view log_level_name(LogLevel level) {
    constexpr std::array<std::string_view, 6> kNames = {"",     "ERROR", "WARN",
                                                        "INFO", "DEBUG", "TRACE"};
    return kNames[static_cast<std::size_t>(level)];
}

}  // namespace vizuzaror_base
