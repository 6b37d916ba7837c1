#pragma once
// Test helpers: driving a task to its end, and reading a child's piped stream to its end.

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_async_process/child_pipe.hpp"

namespace process_test {

using namespace vizuzaror_base;
using namespace vudo_async_process;

// The task's output, polled on the calling thread; the pipes and exits it awaits are driven by
// this library's runtime.
template <Future F>
FutureOutput<F> run(F future) {
    return park_on_future(future);
}

inline Task<std::expected<std::string, IoError>> read_to_end(ChildOutputPipe pipe) {
    std::string all;
    for (;;) {
        auto chunk = co_await pipe.read_some(8192);
        if (!chunk) co_return std::unexpected(std::move(chunk).error());
        if (chunk->empty()) co_return all;
        all += *chunk;
    }
}

// Waits until the condition holds; false when the deadline passes first.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::seconds deadline = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace process_test
