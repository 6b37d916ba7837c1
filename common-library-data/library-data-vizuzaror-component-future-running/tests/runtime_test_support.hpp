#pragma once
// Test helpers: this test program's base runtime, the system names and context switches of the
// process's threads, and waiting for a condition with a deadline.

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace runtime_test {

using namespace vizuzaror_base;
using namespace vizuzaror_future_running;

inline Runtime& base_runtime() {
    auto cell = ref_base_run_time_native_10();
    auto guard = cell.read();
    return *(*guard)->value();
}

// Calls `visit` with the /proc directory and the system name (at most 15 characters) of each of
// the process's threads.
inline void for_each_thread(
    const std::function<void(const std::string& dir, const std::string& name)>& visit) {
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks ? readdir(tasks) : nullptr) {
        if (entry->d_name[0] == '.') continue;
        const std::string dir = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(dir + "/comm");
        std::string name;
        if (std::getline(comm, name)) visit(dir, name);
    }
    if (tasks) closedir(tasks);
}

// The system names of the process's threads.
inline std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    for_each_thread([&](const std::string&, const std::string& name) { names.push_back(name); });
    return names;
}

// The system names of the process's threads, read by a task, and by a task that blocks its worker
// on that one.
inline Task<CrateResult<std::vector<std::string>>> list_thread_names() { co_return thread_names(); }
inline Task<CrateResult<std::vector<std::string>>> names_while_blocked() {
    co_return ConstRunTimeNative::block_on_future(box_future(list_thread_names()));
}

// The voluntary context switches so far of the process's threads whose names start so.
inline long long voluntary_switches(const std::string& prefix) {
    long long total = 0;
    for_each_thread([&](const std::string& dir, const std::string& name) {
        if (name.rfind(prefix, 0) != 0) return;
        std::ifstream status(dir + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stoll(line.substr(line.find(':') + 1));
    });
    return total;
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
