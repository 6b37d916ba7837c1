#include "vizuzaror_future_running/thread_name_hook.hpp"

#include <pthread.h>

namespace vizuzaror_future_running {

namespace {

constexpr std::size_t kSystemNameLength = 15;

std::string& full_name() {
    thread_local std::string name;
    return name;
}

}  // namespace

std::string ThreadNameHook::next_name() {
    const std::uint64_t n = counter_.fetch_add(1);
    return "run-" + tag_ + "-time-" + std::to_string(n);
}

std::string_view current_thread_name() { return full_name(); }

namespace detail {

void name_system_thread(std::thread& thread, const std::string& name) {
    pthread_setname_np(thread.native_handle(), name.substr(0, kSystemNameLength).c_str());
}

void keep_current_thread_name(std::string name) { full_name() = std::move(name); }

}  // namespace detail

}  // namespace vizuzaror_future_running
