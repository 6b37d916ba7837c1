#pragma once
// Names of a runtime's threads: "run-" + tag + "-time-" + n, n counting from 0 in start order
// across workers and replacement threads alike, never reused (a parked thread that comes back
// keeps its name). Linux keeps only 15 characters of a thread's name, so each thread also keeps
// its full name for logs.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace vizuzaror_future_running {

class ThreadNameHook {
  public:
    explicit ThreadNameHook(std::string tag) : tag_(std::move(tag)) {}
    // The name of the next thread; takes the counter and adds one in one step.
    std::string next_name();
    const std::string& tag() const { return tag_; }

  private:
    std::string tag_;
    std::atomic<std::uint64_t> counter_{0};
};

// The full name of the calling thread when a runtime of this library started it, else empty.
std::string_view current_thread_name();

namespace detail {
// Gives a started thread its name in the system, which keeps the first 15 characters.
void name_system_thread(std::thread& thread, const std::string& name);
// Keeps the calling thread's full name.
void keep_current_thread_name(std::string name);
}  // namespace detail

}  // namespace vizuzaror_future_running
