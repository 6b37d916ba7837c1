#pragma once
// The calling thread's full name, kept once by the code that starts the thread. The system keeps
// only 15 bytes of a thread's name, and reading it costs a system call; log records show the kept
// name instead.

#include <string>
#include <string_view>

namespace vizuzaror_base {

// Keeps the calling thread's full name for the rest of its life.
void keep_current_thread_name(std::string name);
// The calling thread's kept name, empty when none was kept.
std::string_view kept_current_thread_name();

}  // namespace vizuzaror_base
