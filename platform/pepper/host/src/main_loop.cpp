#include "pepper_host/main_loop.hpp"

namespace pepper_host {

void MainLoop::post_task(std::chrono::milliseconds delay, Task task) {
    {
        std::lock_guard hold(lock_);
        tasks_.emplace(std::make_pair(Clock::now() + delay, sequence_++), std::move(task));
    }
    changed_.notify_all();
}

void MainLoop::post_line(std::string line) {
    {
        std::lock_guard hold(lock_);
        lines_.push_back(std::move(line));
    }
    changed_.notify_all();
}

void MainLoop::end_lines() {
    {
        std::lock_guard hold(lock_);
        lines_ended_ = true;
    }
    changed_.notify_all();
}

void MainLoop::run_due_tasks() {
    // Only what is due now: tasks that these post, and tasks that come due while these run (a
    // module may sleep in a callback), wait for the next round, so lines are never starved.
    Clock::time_point now;
    std::uint64_t posted = 0;
    {
        std::lock_guard hold(lock_);
        now = Clock::now();
        posted = sequence_;
    }
    for (;;) {
        Task task;
        {
            std::lock_guard hold(lock_);
            auto due = tasks_.begin();
            while (due != tasks_.end() && due->first.first <= now && due->first.second >= posted)
                ++due;
            if (due == tasks_.end() || due->first.first > now) return;
            task = std::move(due->second);
            tasks_.erase(due);
        }
        task();
    }
}

std::optional<std::string> MainLoop::take_line() {
    std::lock_guard hold(lock_);
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

bool MainLoop::lines_done() const {
    std::lock_guard hold(lock_);
    return lines_ended_ && lines_.empty();
}

void MainLoop::wait(std::optional<Clock::time_point> deadline) {
    std::unique_lock hold(lock_);
    const std::size_t lines = lines_.size();
    const bool ended = lines_ended_;
    const auto woken = [&] {
        return lines_.size() != lines || lines_ended_ != ended ||
               (!tasks_.empty() && tasks_.begin()->first.first <= Clock::now());
    };
    for (;;) {
        if (woken()) return;
        std::optional<Clock::time_point> until = deadline;
        if (!tasks_.empty() && (!until || tasks_.begin()->first.first < *until))
            until = tasks_.begin()->first.first;
        if (!until) {
            changed_.wait(hold);
        } else if (changed_.wait_until(hold, *until) == std::cv_status::timeout) {
            if (woken() || (deadline && Clock::now() >= *deadline)) return;
        }
    }
}

}  // namespace pepper_host
