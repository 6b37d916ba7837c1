#pragma once
// Which runtime of this library the calling thread runs in, and in which role. Each library keeps
// its own per-thread state, so a worker of another library's runtime is a plain thread here.

namespace vizuzaror_future_running {

class Runtime;

namespace detail {
struct PollEndQueue;
}  // namespace detail

// Makes the calling thread run inside the runtime, without a worker's role, until destroyed;
// then the thread's previous state comes back.
class RuntimeEnter {
  public:
    explicit RuntimeEnter(Runtime& runtime);
    RuntimeEnter(const RuntimeEnter&) = delete;
    RuntimeEnter& operator=(const RuntimeEnter&) = delete;
    ~RuntimeEnter();

  private:
    Runtime* saved_current_;
    bool saved_worker_;
};

// The first step of blocking on a future. A worker of a runtime of this library leaves its place
// in the pool, which a replacement thread fills when no other worker is idle, so that the runtime
// keeps its capacity while this one blocks; a thread inside a runtime without a worker's role
// (one that is already blocking on a future) steps outside. What the thread's poll queued to run
// after it (Runtime::run_after_current_poll) goes to the other workers first. Destroying it
// restores the thread's state; a worker that is back takes its place again if it is still free,
// or else retires.
class WorkerStepOut {
  public:
    WorkerStepOut();
    WorkerStepOut(const WorkerStepOut&) = delete;
    WorkerStepOut& operator=(const WorkerStepOut&) = delete;
    ~WorkerStepOut();

  private:
    Runtime* saved_current_;
    bool saved_worker_;
    detail::PollEndQueue* saved_queue_;
    bool stepped_out_ = false;
};

namespace detail {
// Marks the calling thread as a worker of the runtime, for the rest of its life.
void become_worker(Runtime& runtime);
}  // namespace detail

}  // namespace vizuzaror_future_running
