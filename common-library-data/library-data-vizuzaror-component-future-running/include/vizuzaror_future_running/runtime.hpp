#pragma once
// A library's asynchronous runtime: one Asio io_context driven by twelve worker threads. The first
// worker starts with the runtime and the others on demand: whenever every worker in the io_context
// is busy with a task, the next one starts. A worker that finds another idle one in the io_context
// after its handler stands by outside it, so that Asio, which wakes an idle thread to take over the
// socket and timer wait whenever one takes a handler, has none to wake: a chain of handlers that
// hand a request on runs on one thread. A worker on standby joins as soon as queued work finds
// every worker busy, and the one that keeps watch joins once a worker has been busy with one task
// for a watch period, so timers and sockets are served while a task runs long. Tasks are futures
// polled on the workers; Asio operations (timers, sockets) of this library complete on the same
// workers and wake whichever task awaits them, on whatever runtime. A worker that blocks on a
// future leaves its place to the pool: an idle worker, if one is left, serves meanwhile; with none
// left, one on standby joins when work waits or the block lasts a watch period, and a replacement
// thread takes the place only when no worker is on standby, so the pool keeps its capacity without
// starting a thread per blocking call. Threads that retire when a blocked worker is back to a
// filled place stay parked for a while and are the next replacements, so blocking again starts no
// thread. Runtimes are never destroyed: their threads run until the process ends.

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_future_running/join_handle.hpp"
#include "vizuzaror_future_running/runtime_context.hpp"
#include "vizuzaror_future_running/task_cell.hpp"
#include "vizuzaror_future_running/thread_name_hook.hpp"

namespace vizuzaror_future_running {

struct ConstRunTimeNative;

class Runtime {
  public:
    static constexpr std::size_t kWorkerCount = 12;
    // How long a retired thread stays parked, ready to replace a worker that blocks, before it
    // ends.
    static constexpr std::chrono::milliseconds kParkedKeepAlive{10'000};
    // How often the worker that keeps watch looks whether every worker in the io_context is busy
    // with the same task as at its last look, and how many looks in a row that find one idle it
    // makes before it waits until every worker there is busy instead.
    static constexpr std::chrono::milliseconds kWatchPeriod{1};
    static constexpr int kWatchIdleLooks = 2;

    // Starts a runtime whose threads the hook names with the tag, with its first worker; its
    // retired threads stay parked for `parked_keep_alive`. Fails with the system's error when
    // that thread cannot be started.
    static std::expected<Runtime*, std::error_code> build(
        std::string tag, std::size_t worker_count,
        std::chrono::milliseconds parked_keep_alive = kParkedKeepAlive);

    // Runs the future as a task on the workers.
    template <class F>
        requires vizuzaror_base::Future<std::decay_t<F>>
    JoinHandle<vizuzaror_base::FutureOutput<std::decay_t<F>>> spawn(F&& future) {
        using D = std::decay_t<F>;
        using Output = vizuzaror_base::FutureOutput<D>;
        auto join = std::make_shared<detail::JoinState<Output>>();
        auto cell = std::make_shared<detail::TaskCell<D>>(*this, std::forward<F>(future), join);
        cell->schedule_first();
        return JoinHandle<Output>(std::move(join));
    }

    // Runs one poll of a task that schedules itself elsewhere (on a strand of this io_context):
    // counted like the polls of spawned tasks, so that idle workers start on demand for it too.
    // Nothing runs once the runtime is shut down.
    // On a worker of this runtime, what the poll queues to run after it
    // (run_after_current_poll) runs on the same thread once the strand's handler is done.
    void run_scheduled_poll(const std::function<void()>& poll);
    // Whether the calling thread is a worker of this runtime in the middle of a task's or a
    // strand's poll, that can take work to run after that poll.
    bool polling_on_this_thread() const;
    // Runs the work on this thread right after the poll in progress, before the thread takes
    // other work and without waking another thread; only while polling_on_this_thread(). A poll
    // that blocks steps out first (WorkerStepOut), which hands such work to the other workers.
    void run_after_current_poll(std::function<void()> work);
    // Work was posted to the io_context (by post_work, or on a strand from a thread that is not
    // polling on it): when every worker in the io_context is busy, one on standby joins to serve
    // it.
    void work_posted();
    // This library's runtime that the calling thread runs in (as a worker, or blocking on a
    // future), if any.
    static Runtime* current();

    // Stops the workers without waiting for the task in progress: tasks that are queued, woken or
    // spawned from now on are dropped unpolled. The runtime itself stays allocated.
    void shutdown();
    bool is_shut_down() const { return stopped_.load(std::memory_order_acquire); }

    boost::asio::io_context& io_context() { return io_; }
    const std::string& tag() const { return names_.tag(); }
    std::size_t worker_count() const { return worker_count_; }
    // The workers started so far (threads that replace a blocked worker not counted).
    std::size_t started_workers() const { return started_.load(std::memory_order_acquire); }
    // Retired threads that wait to replace the next worker that blocks.
    std::size_t parked_threads() const;
    // Started workers idle outside the io_context, to join it when work finds every worker busy.
    std::size_t standby_workers() const { return standby_.load(std::memory_order_acquire); }

    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

  private:
    friend class detail::TaskCellBase;
    friend class WorkerStepOut;
    friend struct ConstRunTimeNative;

    // Drives the future to completion on the calling thread, inside this runtime (a worker of this
    // runtime has stepped out first): the thread polls it and sleeps between polls; what the
    // future spawns or sets up belongs to this runtime. The future is destroyed before the thread
    // leaves the runtime.
    template <vizuzaror_base::Future F>
    vizuzaror_base::FutureOutput<F> block_on(F future) {
        RuntimeEnter enter(*this);
        std::optional<F> owned(std::move(future));
        auto output = vizuzaror_base::park_on_future(*owned);
        owned.reset();
        return output;
    }

    Runtime(std::string tag, std::size_t worker_count, std::chrono::milliseconds parked_keep_alive);
    ~Runtime() = default;

    // A task's poll: after the poll in progress when this thread can take it, else on the
    // workers' queue.
    void post_task(std::shared_ptr<detail::TaskCellBase> task);
    // Work on the workers' queue, counted like a task's poll.
    void post_work(std::function<void()> work);
    // Runs the poll and then, on this thread, the work it queued to run after it: in place, or
    // (after a strand's poll, which must not hold the strand for it) as the thread's next handler.
    void poll_then_run_queued(const std::function<void()>& poll, bool on_strand);
    // Runs the queue's work, and what that work queues in turn, up to a bound; then the rest goes
    // to the workers' queue.
    void run_poll_end_work(detail::PollEndQueue& queue);
    // Puts the queue's work not yet run on the workers' queue.
    void hand_over_poll_end_work(detail::PollEndQueue& queue);
    // A worker takes a task: when no working thread is left idle and work is queued, one on
    // standby joins, a place left by a blocked worker is filled, or else the next worker starts;
    // with no work queued, a worker is put on standby to keep watch if none is.
    void worker_busy();
    // Which thread to wake once the pool's lock is let go.
    enum class Wake { kNone, kStandby, kParked };
    // Under the pool's lock, when no working thread is idle: a worker on standby joins, or a left
    // place is filled, or the next worker starts, whichever comes first.
    Wake add_working_thread();
    // add_working_thread under the lock, and the wake after it.
    void add_working_thread_now();
    // Under the pool's lock, when no worker is on standby: the next worker starts on standby, or a
    // left place is filled.
    Wake keep_watch_ready();
    void wake(Wake wake);
    // Whether every working thread is busy, or none is left while a worker blocks: no thread in
    // the io_context serves its timers and sockets.
    bool saturated() const;
    // After a change to the pool that saturated it: a watch that waits is woken to look again.
    void wake_watch_if_asleep();
    // Whether, with this thread idle, another working thread is idle too and no work is queued.
    bool idle_beside_another() const;
    // After a handler, when idle_beside_another() under the lock: the thread leaves the
    // io_context to stand by (true).
    bool stand_by_if_idle_beside_another();
    // A thread on standby waits until it joins the io_context (true) or the runtime shuts down.
    // One of them keeps watch.
    bool stand_by();
    // The watch's look under the pool's lock: whether it joins because the same task has kept
    // every working thread busy since its last look.
    bool watch_sees_a_long_task(std::uint64_t& last_polls, bool& last_saturated, int& idle_looks);
    // Under the pool's lock: a thread takes a left place, in this order of preference: a thread
    // due to retire stays, a parked thread comes back, a new thread starts.
    bool fill_left_place();
    // Starts the next thread, in the io_context or on standby.
    void start_thread(bool on_standby = false);
    // start_thread, or false with the failure logged after the text.
    bool try_start_thread(const char* failure, bool on_standby = false);
    void run_thread(std::string name, bool on_standby);
    // A worker is about to block: it leaves its place, which is filled at once only when no
    // working thread is left idle.
    void worker_blocks();
    // The worker is back: it takes a place still left, or else retires once its current handler
    // is done, unless a worker that blocks first keeps it.
    void worker_returns();
    // Run by that thread after its handler: whether it retires (it is then counted as parked).
    bool take_retirement();
    // A retired thread waits to be taken as a replacement: true when taken, false when its
    // keep-alive passed first or the runtime shut down.
    bool park();

    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    ThreadNameHook names_;
    std::size_t worker_count_;
    std::atomic<std::size_t> started_{0};
    // Threads that run the io_context (workers and the threads in the places of blocked ones),
    // and those of them busy with a handler.
    std::atomic<std::size_t> working_{0};
    std::atomic<std::size_t> busy_{0};
    // Work posted by post_work and not yet taken, and the polls started so far.
    std::atomic<std::size_t> queued_{0};
    std::atomic<std::uint64_t> polls_started_{0};
    std::atomic<bool> stopped_{false};

    // The hand-over of places, retiring and parked threads, all under one lock so that a thread
    // is always either working, blocked, due to retire, parked or taken. `left_` (the places of
    // blocked workers that no thread fills) is also read without the lock.
    std::chrono::milliseconds parked_keep_alive_;
    mutable std::mutex pool_lock_;
    std::atomic<std::size_t> left_{0};
    std::condition_variable parked_wake_;
    std::size_t retire_due_ = 0;
    std::size_t parked_ = 0;
    std::size_t taken_ = 0;

    // Workers on standby outside the io_context (also read without the lock), those told to join
    // and not yet gone, whether one keeps watch, and whether the watch waits for the pool to be
    // saturated.
    std::atomic<std::size_t> standby_{0};
    std::size_t joining_ = 0;
    bool watch_kept_ = false;
    std::atomic<bool> watch_asleep_{false};
    std::condition_variable standby_wake_;
};

}  // namespace vizuzaror_future_running
