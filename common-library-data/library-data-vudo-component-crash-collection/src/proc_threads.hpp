#pragma once
// The threads of a process as /proc/<pid>/task shows them: identifiers, names, and the stack
// and instruction pointers of a thread that waits in the kernel.

#include <sys/types.h>

#include <cstdint>

#include "mmap_buffer.hpp"
#include "proc_source.hpp"

namespace vudo_crash_collection::detail {

bool list_threads(const ProcSource& process, MmapArray<pid_t>& out);

// The stack and instruction pointers that /proc/<pid>/task/<tid>/syscall shows for a thread
// that is blocked; false for a running thread or when the file cannot be read.
bool blocked_thread_pointers(const ProcSource& process, pid_t tid, MmapBuffer& scratch,
                             std::uint64_t& stack_pointer, std::uint64_t& instruction_pointer);

// The thread's name from its comm file, without the line break; empty when unreadable.
void thread_name(const ProcSource& process, pid_t tid, MmapBuffer& out);

}  // namespace vudo_crash_collection::detail
