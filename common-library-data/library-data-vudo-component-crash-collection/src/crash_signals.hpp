#pragma once
// The signals that crash capture handles.

#include <signal.h>

namespace vudo_crash_collection::detail {

inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};

}  // namespace vudo_crash_collection::detail
