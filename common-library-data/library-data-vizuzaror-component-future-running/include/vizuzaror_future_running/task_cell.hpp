#pragma once
// A spawned task: the future, its scheduling state and its join state. The task is its own wake
// target: a wake queues one poll on its runtime's workers, and a wake during a poll queues the
// next one. Wakers hold the task alive; a task nobody can wake any more is destroyed with its
// future.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "vizuzaror_base/async/future.hpp"
#include "vizuzaror_future_running/join_handle.hpp"

namespace vizuzaror_future_running {

class Runtime;

namespace detail {

class TaskCellBase : public vizuzaror_base::WakeTarget,
                     public std::enable_shared_from_this<TaskCellBase> {
  public:
    explicit TaskCellBase(Runtime& runtime) : runtime_(runtime) {}
    void wake() noexcept override;
    // Queues the first poll.
    void schedule_first();
    // Polls the future once; runs on a worker of the task's runtime.
    void run();

  protected:
    // Polls the future; true once the task has finished.
    virtual bool poll_future(vizuzaror_base::Context& cx) noexcept = 0;

  private:
    Runtime& runtime_;
    std::atomic<std::uint8_t> state_{0};
};

template <vizuzaror_base::Future F>
class TaskCell final : public TaskCellBase {
    using Output = vizuzaror_base::FutureOutput<F>;

  public:
    TaskCell(Runtime& runtime, F future, std::shared_ptr<JoinState<Output>> join)
        : TaskCellBase(runtime), future_(std::move(future)), join_(std::move(join)) {}

  private:
    bool poll_future(vizuzaror_base::Context& cx) noexcept override {
        try {
            auto value = vizuzaror_base::poll_value(*future_, cx);
            if (!value) return false;
            future_.reset();
            join_->complete(std::move(*value));
        } catch (...) {
            future_.reset();
            join_->fail(std::current_exception());
        }
        return true;
    }

    std::optional<F> future_;
    std::shared_ptr<JoinState<Output>> join_;
};

}  // namespace detail

}  // namespace vizuzaror_future_running
