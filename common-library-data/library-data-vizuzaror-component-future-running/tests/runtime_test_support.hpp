#pragma once
// Test helpers: this test program's base runtime, the system names of the process's threads, and
// waiting for a condition with a deadline.

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_future_running/arc_native_10_run_time.hpp"

namespace runtime_test {

using namespace vizuzaror_base;
using namespace vizuzaror_future_running;

inline Runtime& base_runtime() {
    auto cell = ref_base_run_time_native_10();
    auto guard = cell.read();
    return *(*guard)->value();
}

// The system names (at most 15 characters) of the process's threads.
inline std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks ? readdir(tasks) : nullptr) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name)) names.push_back(name);
    }
    if (tasks) closedir(tasks);
    return names;
}

// Waits until the condition holds, yielding in between; false when the deadline passes first.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::seconds deadline = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace runtime_test
