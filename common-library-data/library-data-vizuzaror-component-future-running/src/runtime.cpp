#include "vizuzaror_future_running/runtime.hpp"

#include <boost/asio/defer.hpp>
#include <boost/asio/post.hpp>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "poll_end_queue.hpp"
#include "runtime_log.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/alternate_signal_stack.hpp"

namespace vizuzaror_future_running {

namespace {

// Counts the calling thread as busy with a poll until destroyed.
struct BusyDone {
    std::atomic<std::size_t>& busy;
    ~BusyDone() { busy.fetch_sub(1, std::memory_order_acq_rel); }
};

// How much queued work one poll's thread runs before the rest goes to the workers' queue.
constexpr std::size_t kRunAfterPollBound = 32;

// Set on a worker that is back from blocking: it retires once its handler is done.
bool& retiring() {
    thread_local bool flag = false;
    return flag;
}

// Every runtime this library built, for the life of the process: a runtime is never destroyed,
// also not after its shutdown, because its tasks' wakers may still reach it.
void keep_for_the_process(Runtime* runtime) {
    static std::mutex* const lock = new std::mutex;
    static std::vector<Runtime*>* const kept = new std::vector<Runtime*>;
    std::lock_guard guard(*lock);
    kept->push_back(runtime);
}

}  // namespace

Runtime::Runtime(std::string tag, std::size_t worker_count,
                 std::chrono::milliseconds parked_keep_alive)
    : work_(boost::asio::make_work_guard(io_)),
      names_(std::move(tag)),
      worker_count_(worker_count),
      parked_keep_alive_(parked_keep_alive) {}

std::expected<Runtime*, std::error_code> Runtime::build(
    std::string tag, std::size_t worker_count, std::chrono::milliseconds parked_keep_alive) {
    // Never deleted: threads that started before a failure keep running on it.
    auto* runtime = new Runtime(std::move(tag), worker_count, parked_keep_alive);
    keep_for_the_process(runtime);
    if (worker_count == 0) return runtime;
    try {
        runtime->start_thread();
    } catch (const std::system_error& e) {
        return std::unexpected(e.code());
    }
    runtime->started_.store(1);
    runtime->working_.store(1);
    return runtime;
}

void Runtime::post_task(std::shared_ptr<detail::TaskCellBase> task) {
    // A runtime that is shut down drops the task instead of polling it, also one queued before.
    if (is_shut_down()) return;
    if (polling_on_this_thread()) {
        run_after_current_poll([task = std::move(task)] { task->run(); });
        return;
    }
    post_work(
        [this, task = std::move(task)] { poll_then_run_queued([&task] { task->run(); }, false); });
}

void Runtime::post_work(std::function<void()> work) {
    queued_.fetch_add(1, std::memory_order_acq_rel);
    boost::asio::post(io_, [this, work = std::move(work)] {
        queued_.fetch_sub(1, std::memory_order_acq_rel);
        if (is_shut_down()) return;
        worker_busy();
        const BusyDone done{busy_};
        work();
    });
    work_posted();
}

void Runtime::work_posted() {
    // With every thread in the io_context busy, the work would wait for one of them.
    if (busy_.load() >= working_.load()) add_working_thread_now();
}

void Runtime::run_scheduled_poll(const std::function<void()>& poll) {
    if (is_shut_down()) return;
    // A strand of another io_context (the hub's loops) polls on its own threads, which are none
    // of this pool's.
    if (!detail::is_worker_of(*this)) {
        poll();
        return;
    }
    worker_busy();
    const BusyDone done{busy_};
    poll_then_run_queued(poll, true);
}

bool Runtime::polling_on_this_thread() const {
    const detail::PollEndQueue* queue = detail::poll_end_queue_of_thread();
    return queue && queue->runtime == this && detail::is_worker_of(*this);
}

void Runtime::run_after_current_poll(std::function<void()> work) {
    detail::poll_end_queue_of_thread()->work.push_back(std::move(work));
}

void Runtime::poll_then_run_queued(const std::function<void()>& poll, bool on_strand) {
    detail::PollEndQueue*& open = detail::poll_end_queue_of_thread();
    // Inside another poll's queue (a strand's poll run in place from queued work), or off the
    // workers: the work goes where it would without this poll.
    if (open || !detail::is_worker_of(*this)) {
        poll();
        return;
    }
    detail::PollEndQueue queue{this, {}, 0};
    open = &queue;
    struct Close {
        detail::PollEndQueue*& open;
        ~Close() { open = nullptr; }
    } close{open};
    try {
        poll();
    } catch (...) {
        // The handler's failure is logged by the thread's loop; what the poll queued still runs.
        hand_over_poll_end_work(queue);
        throw;
    }
    if (queue.work.empty()) return;
    if (!on_strand) {
        run_poll_end_work(queue);
        return;
    }
    // A deferred handler goes to this thread's own queue and, with it, to the thread's next turn
    // of the loop, without waking another thread.
    boost::asio::defer(io_, [this, work = std::move(queue.work)]() mutable {
        if (is_shut_down()) return;
        worker_busy();
        const BusyDone done{busy_};
        // A handler of the loop's own: no poll's queue is open on the thread that runs it.
        detail::PollEndQueue handed{this, std::move(work), 0};
        detail::PollEndQueue*& thread_queue = detail::poll_end_queue_of_thread();
        thread_queue = &handed;
        const Close close{thread_queue};
        run_poll_end_work(handed);
    });
}

void Runtime::run_poll_end_work(detail::PollEndQueue& queue) {
    std::size_t ran = 0;
    while (queue.next < queue.work.size()) {
        if (is_shut_down()) {
            queue.work.clear();
            queue.next = 0;
            return;
        }
        // Work that keeps queueing more must not keep this thread from the workers' queue.
        if (ran == kRunAfterPollBound) {
            hand_over_poll_end_work(queue);
            return;
        }
        auto work = std::move(queue.work[queue.next++]);
        try {
            work();
        } catch (...) {
            hand_over_poll_end_work(queue);
            throw;
        }
        ++ran;
    }
    queue.work.clear();
    queue.next = 0;
}

void Runtime::hand_over_poll_end_work(detail::PollEndQueue& queue) {
    for (std::size_t i = queue.next; i < queue.work.size(); ++i)
        post_work(std::move(queue.work[i]));
    queue.work.clear();
    queue.next = 0;
}

void Runtime::worker_busy() {
    polls_started_.fetch_add(1);
    const std::size_t busy = busy_.fetch_add(1) + 1;
    if (busy < working_.load()) return;
    wake_watch_if_asleep();
    const bool queued = queued_.load() > 0;
    // Nothing queued, and a worker on standby keeps watch (or none is left to start): this thread
    // serves alone, and nobody is woken for it.
    if (!queued && (standby_.load() > 0 || (left_.load() == 0 && started_.load() >= worker_count_)))
        return;
    Wake to_wake = Wake::kNone;
    {
        std::lock_guard guard(pool_lock_);
        to_wake = queued ? add_working_thread() : keep_watch_ready();
    }
    wake(to_wake);
}

Runtime::Wake Runtime::add_working_thread() {
    if (busy_.load() < working_.load()) return Wake::kNone;
    if (standby_.load() > joining_) {
        ++joining_;
        working_.fetch_add(1);
        return Wake::kStandby;
    }
    if (left_.load() > 0) return fill_left_place() ? Wake::kParked : Wake::kNone;
    const std::size_t started = started_.load();
    if (started >= worker_count_) return Wake::kNone;
    if (!try_start_thread("worker thread not started: ")) return Wake::kNone;
    started_.store(started + 1);
    working_.fetch_add(1);
    return Wake::kNone;
}

void Runtime::add_working_thread_now() {
    // Nothing to add: none on standby, every worker started and no place left.
    if (standby_.load() == 0 && left_.load() == 0 && started_.load() >= worker_count_) return;
    Wake to_wake = Wake::kNone;
    {
        std::lock_guard guard(pool_lock_);
        to_wake = add_working_thread();
    }
    wake(to_wake);
}

Runtime::Wake Runtime::keep_watch_ready() {
    if (standby_.load() > joining_) return Wake::kNone;
    const std::size_t started = started_.load();
    if (started < worker_count_) {
        if (!try_start_thread("worker thread not started: ", true)) return Wake::kNone;
        started_.store(started + 1);
        standby_.fetch_add(1);
        return Wake::kNone;
    }
    if (left_.load() > 0) return fill_left_place() ? Wake::kParked : Wake::kNone;
    return Wake::kNone;
}

bool Runtime::saturated() const {
    const std::size_t busy = busy_.load();
    return busy >= working_.load() && (busy > 0 || left_.load() > 0);
}

void Runtime::wake_watch_if_asleep() {
    // Read after this thread's own change to the pool, and the watch reads the pool after falling
    // asleep, so that one of the two sees the other.
    if (!watch_asleep_.load() || !watch_asleep_.exchange(false)) return;
    { std::lock_guard guard(pool_lock_); }
    standby_wake_.notify_all();
}

void Runtime::wake(Wake wake) {
    // Woken after the lock is let go, so that the thread does not wait for it at once.
    if (wake == Wake::kStandby) standby_wake_.notify_one();
    if (wake == Wake::kParked) parked_wake_.notify_one();
}

bool Runtime::idle_beside_another() const {
    return queued_.load() == 0 && working_.load() >= busy_.load() + 2;
}

bool Runtime::stand_by_if_idle_beside_another() {
    std::lock_guard guard(pool_lock_);
    if (is_shut_down() || !idle_beside_another()) return false;
    working_.fetch_sub(1);
    standby_.fetch_add(1);
    return true;
}

bool Runtime::stand_by() {
    std::unique_lock guard(pool_lock_);
    bool watching = false;
    std::uint64_t last_polls = 0;
    bool last_saturated = false;
    int idle_looks = 0;
    // Leaves the standby; a watch that leaves hands its watch to the next worker on standby.
    const auto leave = [&] {
        standby_.fetch_sub(1);
        if (!watching) return false;
        watch_kept_ = false;
        watch_asleep_.store(false);
        return standby_.load() > 0;
    };
    for (;;) {
        if (joining_ > 0) {
            // Counted as working by whoever told it to join.
            --joining_;
            const bool hand_watch = leave();
            guard.unlock();
            if (hand_watch) standby_wake_.notify_one();
            return true;
        }
        if (is_shut_down()) {
            leave();
            return false;
        }
        if (!watch_kept_) {
            watch_kept_ = watching = true;
            last_polls = polls_started_.load();
            last_saturated = false;
            idle_looks = 0;
        }
        if (!watching || watch_asleep_.load()) {
            standby_wake_.wait(guard);
            continue;
        }
        standby_wake_.wait_for(guard, kWatchPeriod);
        if (joining_ > 0 || is_shut_down()) continue;
        if (watch_sees_a_long_task(last_polls, last_saturated, idle_looks)) {
            working_.fetch_add(1);
            const bool hand_watch = leave();
            guard.unlock();
            if (hand_watch) standby_wake_.notify_one();
            return true;
        }
    }
}

bool Runtime::watch_sees_a_long_task(std::uint64_t& last_polls, bool& last_saturated,
                                     int& idle_looks) {
    const std::uint64_t polls = polls_started_.load();
    const bool now_saturated = saturated();
    // Every working thread busy (or none left, with a worker blocked) at both looks, and no poll
    // started between them.
    const bool long_task = now_saturated && last_saturated && polls == last_polls;
    idle_looks = now_saturated ? 0 : idle_looks + 1;
    if (idle_looks >= kWatchIdleLooks) {
        // A thread idle in the io_context serves it; the watch waits until none is.
        watch_asleep_.store(true);
        if (saturated()) {
            watch_asleep_.store(false);
            idle_looks = 0;
        }
    }
    last_polls = polls;
    last_saturated = now_saturated;
    return long_task;
}

bool Runtime::fill_left_place() {
    bool wake_parked = false;
    if (retire_due_ > 0) {
        // Still counted as working: it simply stays.
        --retire_due_;
        left_.fetch_sub(1);
        return false;
    }
    if (parked_ > 0) {
        --parked_;
        ++taken_;
        wake_parked = true;
    } else if (!try_start_thread("replacement thread not started: ")) {
        // The place stays left; the next worker that takes a task tries again.
        return false;
    }
    left_.fetch_sub(1);
    working_.fetch_add(1);
    return wake_parked;
}

void Runtime::shutdown() {
    if (stopped_.exchange(true, std::memory_order_acq_rel)) return;
    work_.reset();
    // Behind the polls queued so far, which drop their tasks; the task in progress goes on.
    boost::asio::post(io_, [this] { io_.stop(); });
    // Parked threads and those on standby end now.
    { std::lock_guard guard(pool_lock_); }
    parked_wake_.notify_all();
    standby_wake_.notify_all();
}

std::size_t Runtime::parked_threads() const {
    std::lock_guard guard(pool_lock_);
    return parked_;
}

void Runtime::start_thread(bool on_standby) {
    std::string name = names_.next_name();
    std::thread thread(&Runtime::run_thread, this, name, on_standby);
    // Named before it runs, so that its name is there as soon as the runtime is.
    detail::name_system_thread(thread, name);
    thread.detach();
}

bool Runtime::try_start_thread(const char* failure, bool on_standby) {
    try {
        start_thread(on_standby);
        return true;
    } catch (const std::system_error& e) {
        detail::log_runtime_error(__FILE__, __LINE__, failure + std::string(e.what()));
        return false;
    }
}

void Runtime::run_thread(std::string name, bool on_standby) {
    vizuzaror_base::ensure_alternate_signal_stack();
    detail::keep_current_thread_name(std::move(name));
    detail::become_worker(*this);
    if (on_standby && !stand_by()) return;
    // Whether the thread may stand by after the handler it ran.
    bool may_stand_by = false;
    for (;;) {
        try {
            if (may_stand_by && idle_beside_another()) {
                // What the handler queued to this thread went to the io_context's queue with no
                // thread woken for it: the thread runs what is ready before it stands by.
                if (io_.poll_one() == 0) {
                    if (io_.stopped()) return;
                    may_stand_by = false;
                    if (stand_by_if_idle_beside_another() && !stand_by()) return;
                    continue;
                }
            } else if (io_.run_one() == 0) {
                return;
            }
        } catch (const std::exception& e) {
            detail::log_runtime_error(__FILE__, __LINE__,
                                      std::string("worker handler failed: ") + e.what());
        } catch (...) {
            detail::log_runtime_error(__FILE__, __LINE__, "worker handler failed");
        }
        may_stand_by = true;
        if (!retiring()) continue;
        retiring() = false;
        if (!take_retirement()) continue;
        // Its leave may take the last idle thread from the io_context.
        if (saturated()) wake_watch_if_asleep();
        if (!park()) return;
    }
}

void Runtime::worker_blocks() {
    // Off the pool first, then the check for an idle thread: a worker that takes a task at the
    // same time counts itself busy before it looks at the pool, so one of the two sees the other.
    busy_.fetch_sub(1);
    working_.fetch_sub(1);
    Wake to_wake = Wake::kNone;
    {
        std::lock_guard guard(pool_lock_);
        left_.fetch_add(1);
        // Work queued meanwhile gets a thread at once; otherwise the watch takes the place when
        // the worker stays blocked for a watch period, so that a short blocking call wakes none.
        to_wake = queued_.load() > 0 ? add_working_thread() : keep_watch_ready();
    }
    wake(to_wake);
    if (saturated()) wake_watch_if_asleep();
}

void Runtime::worker_returns() {
    std::lock_guard guard(pool_lock_);
    // Its handler goes on, counted busy until it ends, and the thread counts as working.
    busy_.fetch_add(1);
    working_.fetch_add(1);
    if (left_.load() > 0) {
        left_.fetch_sub(1);
        return;
    }
    // Its place was filled: it retires once its handler is done, so no other thread is woken.
    ++retire_due_;
    retiring() = true;
}

bool Runtime::take_retirement() {
    std::lock_guard guard(pool_lock_);
    // A worker that blocked since has kept the thread due to retire as its replacement.
    if (retire_due_ == 0) return false;
    --retire_due_;
    // The last thread in the io_context stays: the one that took its place has stood by since,
    // seeing it idle there, and no other would serve the timers and sockets.
    if (working_.load() == 1) return false;
    ++parked_;
    working_.fetch_sub(1);
    return true;
}

bool Runtime::park() {
    std::unique_lock guard(pool_lock_);
    parked_wake_.wait_for(guard, parked_keep_alive_,
                          [this] { return taken_ > 0 || is_shut_down(); });
    // Taken also when the keep-alive passed at the same time: the blocking worker counts on it.
    if (taken_ > 0) {
        --taken_;
        return true;
    }
    --parked_;
    return false;
}

}  // namespace vizuzaror_future_running
