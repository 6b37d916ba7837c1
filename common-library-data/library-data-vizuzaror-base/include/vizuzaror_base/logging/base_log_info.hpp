#pragma once
// The texts of a log record: its time, its process and thread, the outside-library filter, and
// the header line with the JSON block.

#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/logging/log_record.hpp"

namespace vizuzaror_base {

struct BaseLogInfo {
    // Source-path markers of outside libraries: the package manager's installed sources, the
    // public source-hosting service and the package-registry mirror, tested in this order.
    static constexpr std::string_view kOutsideMarkers[] = {"/usr/include/", "github.com",
                                                           "deb.debian.org"};
    // Outside files whose warnings are noise, each with one of the source-file extensions.
    static constexpr std::string_view kNoisyWarnFiles[] = {"inline_origins", "collector", "segment",
                                                           "context"};
    static constexpr std::string_view kSourceExtensions[] = {".cpp", ".cc", ".hpp", ".h"};

    // Whether the record of this level from this source file is dropped as outside noise.
    static bool outside_record_dropped(LogLevel level, std::string_view file);

    // The header line and the JSON block, after the counters are stepped; nothing when the
    // record is dropped (its global and plugin idents are stepped all the same).
    static std::optional<std::string> pretty_json_from_log_record(const LogRecord& record);

    // The whole text of a record for the sinks, made the same way: the header line, the JSON
    // block, a line feed, the message and two line feeds; nothing when the record is dropped.
    static std::optional<std::string> log_record_text(const LogRecord& record);

    // The process id, "-" and the thread's name when it has one, "-" and the thread's id, "-"
    // and the executable's file name, and "-" with the library's file name inside a library.
    static std::string proc_string();

    // The current time at the framework's offset in the microsecond form.
    static std::string log_time_now();
};

}  // namespace vizuzaror_base
