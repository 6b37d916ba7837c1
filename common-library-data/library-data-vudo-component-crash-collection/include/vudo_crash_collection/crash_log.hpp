#pragma once
// The one function through which crash capture logs. Records of both kinds (`kBoth`) go to the
// process's log file and to standard output whatever the log level; once the crash handler is
// armed they are written there with plain system calls, one `write` per destination and record,
// without allocating, so the crash path may log. Error and info records are ordinary records
// of the process logger at their levels.

#include <string_view>

namespace vudo_crash_collection {

enum class CrashLogLevel {
    kBoth,  // the log file and the console, whatever the log level
    kError,
    kInfo,
};

void crash_log(CrashLogLevel level, std::string_view message);

// The log file that `kBoth` records are appended to from now on, made when the handler is
// armed; an empty path gives them back to the process logger's own writers. Not for the crash
// path.
void crash_log_set_file(std::string_view path);

}  // namespace vudo_crash_collection
