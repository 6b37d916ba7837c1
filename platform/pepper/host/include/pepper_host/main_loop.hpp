#pragma once
// The browser's main thread: tasks due at a time (callbacks, flush completions), run in due
// order and, at equal times, in the order they were posted, and the lines of the script that
// drives the browser. Tasks and lines may be posted from any thread; everything runs on the
// thread that made the loop.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace pepper_host {

class MainLoop {
  public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;

    MainLoop() : main_thread_(std::this_thread::get_id()) {}

    bool is_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    void post_task(std::chrono::milliseconds delay, Task task);
    void post_line(std::string line);
    // No more lines will come.
    void end_lines();

    // Runs the tasks that were posted before and are due at the start of the call.
    void run_due_tasks();
    std::optional<std::string> take_line();
    // The script has ended and every line was taken.
    bool lines_done() const;
    // Blocks until a task is due, a line or the end of the lines arrives, or the deadline.
    void wait(std::optional<Clock::time_point> deadline);

  private:
    std::thread::id main_thread_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::map<std::pair<Clock::time_point, std::uint64_t>, Task> tasks_;
    std::uint64_t sequence_ = 0;
    std::deque<std::string> lines_;
    bool lines_ended_ = false;
};

}  // namespace pepper_host
