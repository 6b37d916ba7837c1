#pragma once
// The one function through which crash capture logs. It writes each message with a single
// system call and never allocates, so the crash path may call it. Messages go to standard
// error until the process log facade takes them over.

#include <string_view>

namespace vudo_crash_collection {

enum class CrashLogLevel {
    kBoth,  // the log file and the console, whatever the log level
    kError,
    kInfo,
};

void crash_log(CrashLogLevel level, std::string_view message);

}  // namespace vudo_crash_collection
