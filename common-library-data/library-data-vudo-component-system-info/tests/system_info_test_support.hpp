#pragma once
// Test helpers: polling a future to its end on the calling thread, reading a child's piped
// output, and waiting for a condition with a deadline.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_async_process/child_pipe.hpp"

namespace system_test {

using namespace vizuzaror_base;

template <Future F>
FutureOutput<F> run(F future) {
    return park_on_future(future);
}

// Reads the pipe until the text holds `wanted` or the stream ends; the text read so far.
inline Task<std::string> read_until(vudo_async_process::ChildOutputPipe pipe, std::string wanted) {
    std::string all;
    while (all.find(wanted) == std::string::npos) {
        auto chunk = co_await pipe.read_some(4096);
        if (!chunk || chunk->empty()) break;
        all += *chunk;
    }
    co_return all;
}

inline bool wait_until(const std::function<bool()>& condition, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace system_test
