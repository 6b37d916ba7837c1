#include "vizuzaror_future_running/runtime.hpp"

#include <boost/asio/post.hpp>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime_log.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/alternate_signal_stack.hpp"

namespace vizuzaror_future_running {

namespace {

// Set by the retire token on the thread that runs it.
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
    runtime->started_.store(1, std::memory_order_release);
    return runtime;
}

void Runtime::post_task(std::shared_ptr<detail::TaskCellBase> task) {
    // A runtime that is shut down drops the task instead of polling it, also one queued before.
    if (is_shut_down()) return;
    boost::asio::post(io_, [this, task = std::move(task)] {
        if (is_shut_down()) return;
        worker_busy();
        struct Done {
            std::atomic<std::size_t>& busy;
            ~Done() { busy.fetch_sub(1, std::memory_order_acq_rel); }
        } done{busy_};
        task->run();
    });
}

void Runtime::worker_busy() {
    const std::size_t busy = busy_.fetch_add(1, std::memory_order_acq_rel) + 1;
    std::size_t started = started_.load(std::memory_order_acquire);
    while (busy >= started && started < worker_count_) {
        if (!started_.compare_exchange_weak(started, started + 1, std::memory_order_acq_rel))
            continue;
        try {
            start_thread();
        } catch (const std::system_error& e) {
            started_.fetch_sub(1, std::memory_order_acq_rel);
            detail::log_runtime_error(__FILE__, __LINE__,
                                      std::string("worker thread not started: ") + e.what());
        }
        return;
    }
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
        if (!park()) return;
    }
}

bool Runtime::worker_blocks() {
    {
        std::lock_guard guard(pool_lock_);
        if (retire_due_ > 0) {
            --retire_due_;
            return true;
        }
        if (parked_ > 0) {
            --parked_;
            ++taken_;
            parked_wake_.notify_one();
            return true;
        }
    }
    try {
        start_thread();
        return true;
    } catch (const std::system_error& e) {
        detail::log_runtime_error(__FILE__, __LINE__,
                                  std::string("replacement thread not started: ") + e.what());
        return false;
    }
}

void Runtime::worker_returns() {
    {
        std::lock_guard guard(pool_lock_);
        ++retire_due_;
    }
    boost::asio::post(io_, [this] { retiring() = take_retirement(); });
}

bool Runtime::take_retirement() {
    std::lock_guard guard(pool_lock_);
    // A worker that blocked since has kept the thread due to retire as its replacement.
    if (retire_due_ == 0) return false;
    --retire_due_;
    ++parked_;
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
