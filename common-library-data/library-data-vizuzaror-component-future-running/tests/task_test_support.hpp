#pragma once
// Test helpers for the task center: finishers and bodies whose end the test controls.

#include <atomic>
#include <memory>
#include <string>

#include "runtime_test_support.hpp"
#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/const_task_center.hpp"

namespace task_test {

using namespace runtime_test;

// A finisher that is ready at once with its output.
class ReadyFinisher final : public FutureCrossed<CrateResult<void>> {
  public:
    explicit ReadyFinisher(CrateResult<void> output) : output_(std::move(output)) {}
    Poll<CrateResult<void>> poll(Context&) override { return output_; }

  private:
    CrateResult<void> output_;
};

// A job that stays pending.
template <class T>
struct PendingJob {
    Poll<CrateResult<T>> poll(Context&) { return kPending; }
};

// Runs a task to its end on the calling thread.
template <class T>
CrateResult<T> block_on(Task<CrateResult<T>> task) {
    return ConstRunTimeNative::block_on_future<T>(box_future(std::move(task)));
}

inline TaskFinisher ready_finisher(CrateResult<void> output = {}) {
    return TaskFinisher(std::make_unique<ReadyFinisher>(std::move(output)));
}

// A body that waits for the go and ends with the output it is given.
inline Task<CrateResult<void>> wait_for_go(OneshotReceiver<CrateResult<void>> go) {
    auto output = co_await go;
    if (!output) co_return std::unexpected(CrateError("go sender gone"));
    co_return std::move(*output);
}

// A body that counts its polls and ends at once.
class CountedBody final : public FutureCrossed<CrateResult<void>> {
  public:
    explicit CountedBody(std::shared_ptr<std::atomic<int>> polls) : polls_(std::move(polls)) {}
    Poll<CrateResult<void>> poll(Context&) override {
        polls_->fetch_add(1);
        return CrateResult<void>();
    }

  private:
    std::shared_ptr<std::atomic<int>> polls_;
};

inline ConstTaskCenter::CenterSize size_of(std::uint64_t priority) {
    auto size = ConstTaskCenter::center_size(priority);
    return size ? *size : ConstTaskCenter::CenterSize{~std::size_t{0}, ~std::size_t{0}};
}

// Waits until the tasks of earlier tests have left the business, basic and waiter centers.
inline bool centers_settled() {
    return wait_until([] {
        for (std::uint64_t priority :
             {ConstTaskInfo::kPriorityBusiness, ConstTaskInfo::kPriorityBasic,
              ConstTaskInfo::kPriorityWaiter})
            if (!(size_of(priority) == ConstTaskCenter::CenterSize{})) return false;
        return true;
    });
}

// The text of the i-th entry of the error.
inline std::string entry(const CrateError& error, std::size_t i) {
    return i < error.size() ? error.elements()[i]->debug_text(false) : "<missing>";
}

}  // namespace task_test
