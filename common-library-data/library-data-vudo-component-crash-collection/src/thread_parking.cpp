/*
 * Stops the other threads by signal and keeps each one's registers in a slot. install maps the
 * slots and sets the handler; park_others fills a slot per thread, signals it and waits until the
 * count of answers reaches the count of slots. park_handler finds its slot by thread id, copies
 * its context, answers and sleeps on g_holding until release clears it. Since a signal handler
 * gets no object pointer, the slots and counters are globals shared by both sides, which is why
 * only one installation can be active.
 */
#include "thread_parking.hpp"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "proc_threads.hpp"
#include "signal_chain.hpp"
#include "thread_clock.hpp"

namespace vudo_crash_collection::detail {

namespace {

// A real-time signal that nothing else of the process uses.
int parking_signal() { return SIGRTMAX - 2; }

SavedThreadContext* g_slots = nullptr;
// Slots below this count have their tid set. It is stored with release after the slot is filled
// and loaded with acquire in the handler.
std::atomic<std::size_t> g_slot_count{0};
// 1 while the threads are held; parked handlers wait on it.
std::atomic<int> g_holding{0};
// How many asked threads have parked or are gone; the parking thread waits on it.
std::atomic<int> g_parked_answered{0};

// Sleeps only if the word still holds the expected value, so a change just before the call is not
// missed. A timeout of 1500 becomes 1 s and 500000000 ns; a negative one waits without limit. It
// may return early, so callers check the word again in a loop.
void futex_wait(std::atomic<int>& word, int expected, long timeout_ms) {
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000};
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected,
            timeout_ms >= 0 ? &timeout : nullptr, nullptr, 0);
}

void futex_wake(std::atomic<int>& word) {
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
            0);
}

// The parking signal's action before ours: a delivery that is not a crash's parking request
// (another sender, or no crash going on) goes to it.
struct sigaction g_earlier_action {};

void park_handler(int sig, siginfo_t* info, void* context) {
    // The interrupted code may be between a failed call and its look at errno, so the handler
    // leaves errno as it found it on both ways out.
    const int saved_errno = errno;
    if (info->si_code != SI_TKILL || info->si_pid != getpid() || g_holding.load() != 1) {
        pass_to_earlier(g_earlier_action, sig, info, context);
        errno = saved_errno;
        return;
    }
    const pid_t self = current_thread();
    const std::size_t count = g_slot_count.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < count; ++i) {
        SavedThreadContext& slot = g_slots[i];
        // A slot goes from 0 (asked) to 1 (context saved) or 2 (thread gone); only one still at 0
        // may be filled.
        if (slot.tid != self || __atomic_load_n(&slot.saved, __ATOMIC_ACQUIRE) != 0) continue;
        const auto* uc = static_cast<const ucontext_t*>(context);
        std::memcpy(&slot.cpu.context, uc, sizeof *uc);
        slot.cpu.has_fpstate = uc->uc_mcontext.fpregs != nullptr;
        // fpregs points into this thread's signal frame, so the floating-point state needs a copy
        // of its own beside the context.
        if (slot.cpu.has_fpstate)
            std::memcpy(&slot.cpu.fpstate, uc->uc_mcontext.fpregs, sizeof slot.cpu.fpstate);
        // Released after the copies, so a reader that sees 1 also sees the whole context. It must
        // precede the answer below, which may wake the parking thread at once.
        __atomic_store_n(&slot.saved, 1, __ATOMIC_RELEASE);
        g_parked_answered.fetch_add(1);
        futex_wake(g_parked_answered);
        while (g_holding.load() == 1) futex_wait(g_holding, 1, -1);
        break;
    }
    errno = saved_errno;
}

bool asked(std::size_t count, pid_t tid) {
    for (std::size_t i = 0; i < count; ++i)
        if (g_slots[i].tid == tid) return true;
    return false;
}

}  // namespace

bool ThreadParking::install(std::size_t capacity) {
    const std::size_t bytes = capacity * sizeof(SavedThreadContext);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    slots_ = static_cast<SavedThreadContext*>(memory);
    capacity_ = capacity;
    g_slots = slots_;
    // The mapping is zero-filled and the count is zero, so no slot is in use until park_others
    // fills one.
    g_slot_count.store(0);
    struct sigaction action {};
    action.sa_sigaction = park_handler;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    // With every signal blocked while the handler runs, a parked thread is not pulled away into
    // another handler.
    sigfillset(&action.sa_mask);
    // The earlier action is known before ours can run.
    if (sigaction(parking_signal(), nullptr, &previous_) != 0) {
        uninstall();
        return false;
    }
    g_earlier_action = previous_;
    if (sigaction(parking_signal(), &action, nullptr) != 0) {
        uninstall();
        return false;
    }
    return true;
}

void ThreadParking::uninstall() {
    if (!slots_) return;
    // Another object may hold the current installation; then only this object's own memory is
    // unmapped. The signal action goes back first, so that no new delivery enters park_handler
    // once the slots are gone.
    if (g_slots == slots_) {
        sigaction(parking_signal(), &previous_, nullptr);
        g_slots = nullptr;
        g_slot_count.store(0);
    }
    munmap(slots_, capacity_ * sizeof(SavedThreadContext));
    slots_ = nullptr;
    capacity_ = 0;
}

std::size_t ThreadParking::slot_count() const {
    return g_slots == slots_ ? g_slot_count.load() : 0;
}

void ThreadParking::park_others(const ProcSource& process, pid_t crashed, pid_t handler,
                                MmapArray<pid_t>& scratch, long deadline_ms) {
    if (!slots_ || g_slots != slots_) return;
    const pid_t pid = getpid();
    g_parked_answered.store(0);
    g_slot_count.store(0);
    // Set before the first signal goes out, as the handler passes on any delivery that finds it
    // other than 1. It stays set on return, even after the deadline, so release has to follow.
    g_holding.store(1);
    const long deadline = monotonic_ms() + deadline_ms;
    // Threads started while the first ones are asked show up in the next listing.
    for (int round = 0; round < 8; ++round) {
        if (!list_threads(process, scratch)) break;
        std::size_t count = g_slot_count.load();
        const std::size_t before = count;
        for (const pid_t tid : scratch) {
            // Threads beyond the capacity are left running. A full table adds no slot in the next
            // round, which ends the loop.
            if (tid == crashed || tid == handler || count == capacity_ || asked(count, tid))
                continue;
            SavedThreadContext& slot = slots_[count];
            slot.tid = tid;
            __atomic_store_n(&slot.saved, 0, __ATOMIC_RELAXED);
            // Published before the signal is sent, or the handler could run without finding its
            // slot.
            g_slot_count.store(++count, std::memory_order_release);
            if (syscall(SYS_tgkill, pid, tid, parking_signal()) != 0) {
                // Gone already: nothing to wait for.
                __atomic_store_n(&slot.saved, 2, __ATOMIC_RELEASE);
                g_parked_answered.fetch_add(1);
            }
        }
        // A listing that brought no new thread means that all listed threads were already asked,
        // left out on purpose or beyond the capacity.
        if (count == before) break;
        for (;;) {
            const int answered = g_parked_answered.load();
            if (answered >= static_cast<int>(count)) break;
            const long left = deadline - monotonic_ms();
            if (left <= 0) return;
            // With 2 of 3 answers seen, this sleeps only while the counter is still 2; a third
            // answer arriving in between makes it return at once.
            futex_wait(g_parked_answered, answered, left);
        }
    }
}

void ThreadParking::release() {
    // Cleared before the wake: a woken handler checks the word again and would go back to sleep if
    // it were still 1.
    g_holding.store(0);
    futex_wake(g_holding);
}

}  // namespace vudo_crash_collection::detail
