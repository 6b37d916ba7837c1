#pragma once
// Where the loader layer's log records go: a level gate and a record writer. Every record of the
// loader, the registry hand-over, the throttled printer and the logger entries passes here.

#include <cstdint>
#include <string_view>

#include "vizuzaror_base/log_level.hpp"

namespace crab_base {

// Whether a record of the level is written: never for Off, and only up to the maximum level.
bool framework_log_enabled(vizuzaror_base::LogLevelFilter level);

// Writes one record of the level, the target (module path), the source position and the message
// when the level is enabled.
void framework_log(vizuzaror_base::LogLevelFilter level, std::string_view target,
                   std::string_view file, std::uint32_t line, std::string_view message);

// Writes the text to this library's log file and to standard output, whatever the log settings.
void framework_log_both_file_console(std::string_view text);

}  // namespace crab_base

// A record at the calling line.
#define CRAB_LOG(level, target, message) \
    (::crab_base::framework_log((level), (target), __FILE__, __LINE__, (message)))
