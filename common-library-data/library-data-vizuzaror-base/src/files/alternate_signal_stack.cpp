#include "vizuzaror_base/files/alternate_signal_stack.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace vizuzaror_base {

namespace {

// Room for a crash handler's frames on top of the kernel's signal frame.
constexpr std::size_t kStackSize = 64 * 1024;

// The stack of this thread, taken down when the thread ends.
struct ThreadAlternateStack {
    void* mapping = nullptr;
    std::size_t mapping_size = 0;
    std::size_t guard_size = 0;

    ~ThreadAlternateStack() {
        if (!mapping) return;
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_ONSTACK) &&
            current.ss_sp == static_cast<char*>(mapping) + guard_size) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
        munmap(mapping, mapping_size);
    }
};

}  // namespace

void ensure_alternate_signal_stack() {
    thread_local ThreadAlternateStack own;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = page + kStackSize;
    void* mapping =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return;
    // The lowest page catches a handler that runs off the end of this stack as well.
    mprotect(mapping, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = kStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(mapping, size);
        return;
    }
    if (own.mapping) munmap(own.mapping, own.mapping_size);
    own.mapping = mapping;
    own.mapping_size = size;
    own.guard_size = page;
}

}  // namespace vizuzaror_base
