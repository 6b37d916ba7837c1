#pragma once
// Holding every other thread of the process still while the crash action runs. Each thread is
// sent the parking signal; its handler saves the registers of the code that it interrupted,
// says so and waits until it is let go. A thread that blocks the signal (the crash handler's
// own thread, or one already inside a crash handler) is not held: the dump shows what /proc
// tells of it. The slots are mapped when the handler is armed, and parking takes no lock and
// never allocates, so it works while the crashed thread holds the allocator lock.

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

#include "minidump_writer.hpp"
#include "mmap_buffer.hpp"
#include "proc_source.hpp"

namespace vudo_crash_collection::detail {

class ThreadParking {
  public:
    ThreadParking() = default;
    ~ThreadParking() { uninstall(); }
    ThreadParking(const ThreadParking&) = delete;
    ThreadParking& operator=(const ThreadParking&) = delete;

    // Maps room for `capacity` threads and installs the parking signal's handler; one
    // installation per process at a time.
    bool install(std::size_t capacity);
    // Puts the earlier action of the parking signal back and unmaps the slots.
    void uninstall();

    // Parks every thread of `process` (this process) but `crashed` (the calling thread) and
    // `handler` (the crash handler's thread, which blocks every signal). Threads that appear
    // meanwhile are asked as well; each is waited for until the deadline.
    void park_others(const ProcSource& process, pid_t crashed, pid_t handler,
                     MmapArray<pid_t>& scratch, long deadline_ms);
    // Lets the parked threads go on.
    void release();

    const SavedThreadContext* slots() const { return slots_; }
    std::size_t slot_count() const;

  private:
    SavedThreadContext* slots_ = nullptr;
    std::size_t capacity_ = 0;
    struct sigaction previous_ {};
};

}  // namespace vudo_crash_collection::detail
