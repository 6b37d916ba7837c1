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
    boost::asio::post(io_, [this, work = std::move(work)] {
        if (is_shut_down()) return;
        worker_busy();
        const BusyDone done{busy_};
        work();
    });
}

void Runtime::run_scheduled_poll(const std::function<void()>& poll) {
    if (is_shut_down()) return;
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
    const std::size_t busy = busy_.fetch_add(1) + 1;
    if (busy < working_.load()) return;
    // Nothing to add: every worker started and no place is left.
    if (left_.load() == 0 && started_.load() >= worker_count_) return;
    bool wake_parked = false;
    {
        std::lock_guard guard(pool_lock_);
        wake_parked = add_working_thread();
    }
    if (wake_parked) parked_wake_.notify_one();
}

bool Runtime::add_working_thread() {
    if (busy_.load() < working_.load()) return false;
    if (left_.load() > 0) return fill_left_place();
    const std::size_t started = started_.load();
    if (started >= worker_count_) return false;
    if (!try_start_thread("worker thread not started: ")) return false;
    started_.store(started + 1);
    working_.fetch_add(1);
    return false;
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
    // Parked threads end now rather than after their keep-alive.
    { std::lock_guard guard(pool_lock_); }
    parked_wake_.notify_all();
}

std::size_t Runtime::parked_threads() const {
    std::lock_guard guard(pool_lock_);
    return parked_;
}

void Runtime::start_thread() {
    std::string name = names_.next_name();
    std::thread thread(&Runtime::run_thread, this, name);
    // Named before it runs, so that its name is there as soon as the runtime is.
    detail::name_system_thread(thread, name);
    thread.detach();
}

bool Runtime::try_start_thread(const char* failure) {
    try {
        start_thread();
        return true;
    } catch (const std::system_error& e) {
        detail::log_runtime_error(__FILE__, __LINE__, failure + std::string(e.what()));
        return false;
    }
}

void Runtime::run_thread(std::string name) {
    vizuzaror_base::ensure_alternate_signal_stack();
    detail::keep_current_thread_name(std::move(name));
    detail::become_worker(*this);
    for (;;) {
        try {
            if (io_.run_one() == 0) return;
        } catch (const std::exception& e) {
            detail::log_runtime_error(__FILE__, __LINE__,
                                      std::string("worker handler failed: ") + e.what());
        } catch (...) {
            detail::log_runtime_error(__FILE__, __LINE__, "worker handler failed");
        }
        if (!retiring()) continue;
        retiring() = false;
        if (!take_retirement()) continue;
        if (!park()) return;
    }
}

void Runtime::worker_blocks() {
    // Off the pool first, then the check for an idle thread: a worker that takes a task at the
    // same time counts itself busy before it looks at the pool, so one of the two sees the other.
    busy_.fetch_sub(1);
    working_.fetch_sub(1);
    bool wake_parked = false;
    {
        std::lock_guard guard(pool_lock_);
        left_.fetch_add(1);
        wake_parked = add_working_thread();
    }
    // Woken after the lock is let go, so that the parked thread does not wait for it at once.
    if (wake_parked) parked_wake_.notify_one();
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
