/*
 * Makes numbered thread names and applies them, giving the system a shortened form while the base
 * library keeps the name it is handed.
 */
#include "vizuzaror_future_running/thread_name_hook.hpp"

#include <pthread.h>

#include "vizuzaror_base/files/kept_thread_name.hpp"

namespace vizuzaror_future_running {

namespace {

constexpr std::size_t kSystemNameLength = 15;

}  // namespace

std::string ThreadNameHook::next_name() {
    const std::uint64_t n = counter_.fetch_add(1);
    return "run-" + tag_ + "-time-" + std::to_string(n);
}

std::string_view current_thread_name() { return vizuzaror_base::kept_current_thread_name(); }

namespace detail {

void name_system_thread(std::thread& thread, const std::string& name) {
    // Linux refuses a name longer than 15 bytes plus the terminator with ERANGE, so the name is
    // cut first.
    pthread_setname_np(thread.native_handle(), name.substr(0, kSystemNameLength).c_str());
}

void keep_current_thread_name(std::string name) {
    vizuzaror_base::keep_current_thread_name(std::move(name));
}

}  // namespace detail

}  // namespace vizuzaror_future_running
