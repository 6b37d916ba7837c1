// Registration of spawned tasks: the body that the runtime runs, the finisher that the task
// center keeps, and the registration that couples them.

#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "task_log.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_future_running/const_task_center.hpp"
#include "vizuzaror_future_running/runtime.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::BoxFuture;
using vizuzaror_base::Context;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Poll;

namespace {

// What the gated body hands to its finisher: the task's outcome, and the waker of the drain
// that awaits it.
struct SpawnedTaskState {
    std::mutex mutex;
    std::optional<CrateResult<void>> output;
    vizuzaror_base::Waker waker;
    // Set when the runtime dropped the task before its first poll.
    bool dropped_unstarted = false;
};

// The error of a task that ended without an outcome: its body failed abnormally, or it was
// dropped unfinished by its runtime.
CrateError join_error(const ConstTaskInfo& info, std::string_view kind, std::string_view what) {
    std::string description =
        "JoinError::" + std::string(kind) + "(" + vizuzaror_base::debug_text(info.m_task_id, false);
    if (!what.empty()) description += ", " + vizuzaror_base::debug_text(std::string(what), false);
    return VIZ_ERR("join_handle result error: " + description + ")");
}

// The future the runtime runs: the task's body, handed to the runtime only once its finisher is
// registered. Its end is reported to the task center or, when a drain waits for it, to its
// finisher.
class GatedBody {
  public:
    GatedBody(ConstTaskInfo info, BoxFuture<CrateResult<void>> body,
              std::shared_ptr<SpawnedTaskState> state)
        : info_(std::move(info)), body_(std::move(body)), state_(std::move(state)) {}
    GatedBody(GatedBody&&) noexcept = default;
    GatedBody& operator=(GatedBody&&) = delete;
    ~GatedBody() {
        if (!state_) return;
        body_.reset();
        if (!started_) {
            std::lock_guard lock(state_->mutex);
            state_->dropped_unstarted = true;
        }
        finish(std::unexpected(join_error(info_, "Cancelled", "")));
    }

    Poll<void> poll(Context& cx) {
        started_ = true;
        CrateResult<void> output;
        try {
            auto polled = body_.poll(cx);
            if (polled.is_pending()) return vizuzaror_base::kPending;
            output = polled.take();
        } catch (const std::exception& e) {
            output = std::unexpected(join_error(info_, "Panic", e.what()));
        } catch (...) {
            output = std::unexpected(join_error(info_, "Panic", "unknown failure"));
        }
        body_.reset();
        finish(std::move(output));
        return Poll<void>::ready();
    }

  private:
    void finish(CrateResult<void> output) noexcept {
        const std::shared_ptr<SpawnedTaskState> state = std::move(state_);
        auto left = ConstTaskCenter::leave_finished_task(info_, state.get());
        if (left && *left) {
            if (!output)
                detail::task_log(detail::LogLevel::Error, detail::kConstTaskCenterTarget,
                                 output.error().detailed());
            return;
        }
        // A drain holds the finisher (or the task is not registered): the finisher takes it.
        vizuzaror_base::Waker waker;
        {
            std::lock_guard lock(state->mutex);
            state->output.emplace(std::move(output));
            waker = std::move(state->waker);
        }
        waker.wake();
    }

    ConstTaskInfo info_;
    BoxFuture<CrateResult<void>> body_;
    std::shared_ptr<SpawnedTaskState> state_;
    bool started_ = false;
};

// What the task center keeps for a task: waits for the task's outcome, unregisters the task and
// gives the outcome (or the unregistration's error).
class SpawnedFinisher final : public vizuzaror_base::FutureCrossed<CrateResult<void>> {
  public:
    SpawnedFinisher(ConstTaskInfo info, std::shared_ptr<SpawnedTaskState> state)
        : info_(std::move(info)), state_(std::move(state)) {}

    Poll<CrateResult<void>> poll(Context& cx) override {
        std::optional<CrateResult<void>> output;
        {
            vizuzaror_base::Waker replaced;
            std::lock_guard lock(state_->mutex);
            if (!state_->output) {
                if (!state_->waker.will_wake(cx.waker()))
                    replaced = std::exchange(state_->waker, cx.waker());
                return vizuzaror_base::kPending;
            }
            output = std::move(state_->output);
        }
        auto finished = ConstTaskCenter::finish_task(info_);
        if (!finished) return CrateResult<void>(std::unexpected(std::move(finished.error())));
        return std::move(*output);
    }

  private:
    ConstTaskInfo info_;
    std::shared_ptr<SpawnedTaskState> state_;
};

}  // namespace

CrateResult<void> ConstTaskCenter::register_spawned_priority(ConstTaskInfo info,
                                                             BoxFuture<CrateResult<void>> body,
                                                             Runtime& runtime) {
    // The finisher is registered before the runtime gets the task, so the task cannot start, or
    // end, unregistered.
    const ConstTaskInfo copy = info;
    auto state = std::make_shared<SpawnedTaskState>();
    const void* owner = state.get();
    auto inserted = insert_task(
        std::move(info), TaskFinisher(std::make_unique<SpawnedFinisher>(copy, state)), owner);
    { auto detached = runtime.spawn(GatedBody(copy, std::move(body), state)); }
    bool dropped = false;
    {
        std::lock_guard lock(state->mutex);
        dropped = state->dropped_unstarted;
    }
    if (dropped) {
        return std::unexpected(VIZ_ERR("spawned_sender handle send error: " +
                                       vizuzaror_base::debug_text(std::monostate{}, true)));
    }
    return inserted;
}

}  // namespace vizuzaror_future_running
