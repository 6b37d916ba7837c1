#pragma once
// Our minidump writer for x86-64 Linux. It reads the process through ProcSource (files under
// /proc/<pid> and its memory file) and builds the dump in a MmapBuffer: it never calls the
// heap allocator and takes no lock, so it runs on the crash path.

#include <sys/types.h>
#include <sys/ucontext.h>
#include <sys/utsname.h>

#include <cstdint>

#include "mmap_buffer.hpp"
#include "proc_maps.hpp"
#include "proc_source.hpp"

namespace vudo_crash_collection::detail {

// The registers of the crashed thread as the signal handler received them.
struct CrashCpuState {
    ucontext_t context;
    struct _libc_fpstate fpstate;
    bool has_fpstate = false;
};

// The registers of another thread, saved where it was held still; `saved` is 1 once they are.
struct SavedThreadContext {
    pid_t tid;
    int saved;
    CrashCpuState cpu;
};

// Facts about the machine that do not change while a process runs.
struct SystemFacts {
    struct utsname names = {};
    std::uint32_t cpu_vendor[3] = {};
    std::uint32_t cpu_version = 0;
    std::uint32_t cpu_features = 0;
    std::uint32_t cpu_amd_features = 0;
    std::uint32_t processor_count = 0;
    long clock_ticks = 100;

    static SystemFacts collect();
};

struct MinidumpInput {
    const ProcSource* process = nullptr;
    const SystemFacts* facts = nullptr;
    pid_t left_out_thread = 0;    // not listed (0: every thread is listed)
    pid_t requesting_thread = 0;  // the thread that crashed (0: unknown)
    pid_t dump_thread = 0;        // the thread that writes the dump (0: unknown)
    bool has_exception = false;   // writes the exception stream, as the last stream
    std::uint32_t exception_code = 0;
    std::uint32_t exception_flags = 0;
    std::uint64_t exception_address = 0;
    const CrashCpuState* cpu = nullptr;  // registers of requesting_thread, when known
    // Registers of the other threads that were held still (those with `saved` set).
    const SavedThreadContext* others = nullptr;
    std::size_t other_count = 0;
};

struct ThreadRecord {
    pid_t tid = 0;
    std::uint32_t context_rva = 0;
    std::uint64_t stack_start = 0;
    std::uint32_t stack_rva = 0;
    std::uint32_t stack_size = 0;
};

struct MemoryRecord {
    std::uint64_t start = 0;
    std::uint32_t rva = 0;
    std::uint32_t size = 0;
};

// Working memory of the writer, made once and reused.
struct MinidumpScratch {
    MmapBuffer maps{256 * 1024};
    MmapBuffer text{64 * 1024};
    MmapBuffer status{16 * 1024};
    MmapArray<MapsLine> lines{4096};
    MmapArray<ModuleInfo> modules{512};
    MmapArray<pid_t> tids{256};
    MmapArray<ThreadRecord> threads{256};
    MmapArray<MemoryRecord> memory{256};
    MmapArray<std::uint32_t> rvas{1024};
};

// Writes the dump into `out`. On failure returns false with a description in `error`.
bool write_minidump(const MinidumpInput& input, MinidumpScratch& scratch, MmapBuffer& out,
                    MmapBuffer& error);

}  // namespace vudo_crash_collection::detail
