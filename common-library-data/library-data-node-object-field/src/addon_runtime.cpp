#include "node_object_field/addon_runtime.hpp"

#include <pthread.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "node_object_field/console_line.hpp"

namespace node_object_field {

namespace {

// Runs the work; an exception it lets out must not end the thread that runs it.
void run_guarded(AddonRuntime::Work& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        write_console_line(
            2, std::string("add-on runtime: work ended by an exception: ") + error.what());
    } catch (...) {
        write_console_line(2, "add-on runtime: work ended by an exception");
    }
}

// Starts a detached thread of the given name; false when the system refuses one.
template <class Body>
bool start_thread(const char* name, Body body) {
    try {
        std::thread thread(std::move(body));
        pthread_setname_np(thread.native_handle(), name);
        thread.detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

struct AddonRuntime::State {
    boost::asio::io_context context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard =
        boost::asio::make_work_guard(context);
    std::size_t worker_count = 0;

    std::mutex blocking_mutex;
    std::condition_variable blocking_ready;
    std::deque<Work> blocking_queue;
    std::size_t blocking_idle = 0;
    std::size_t blocking_threads = 0;

    void run_blocking_thread() {
        for (;;) {
            Work work;
            {
                std::unique_lock lock(blocking_mutex);
                ++blocking_idle;
                blocking_ready.wait(lock, [this] { return !blocking_queue.empty(); });
                --blocking_idle;
                work = std::move(blocking_queue.front());
                blocking_queue.pop_front();
            }
            run_guarded(work);
        }
    }
};

AddonRuntime& AddonRuntime::of_addon() {
    static AddonRuntime* const runtime = [] {
        auto* state = new State();
        for (std::size_t index = 0; index < kWorkerCount; ++index) {
            if (!start_thread("addon-worker", [state] { state->context.run(); })) break;
            ++state->worker_count;
        }
        return new AddonRuntime(state);
    }();
    return *runtime;
}

boost::asio::io_context& AddonRuntime::context() { return state_->context; }

bool AddonRuntime::spawn(Work work) {
    if (state_->worker_count == 0) return false;
    boost::asio::post(state_->context, [work = std::move(work)]() mutable { run_guarded(work); });
    return true;
}

bool AddonRuntime::spawn_blocking(Work work) {
    State& state = *state_;
    const std::lock_guard lock(state.blocking_mutex);
    state.blocking_queue.push_back(std::move(work));
    // Idle threads that were woken but have not taken their work yet still count as idle, so
    // each queued work needs an idle thread of its own.
    if (state.blocking_idle > 0) state.blocking_ready.notify_one();
    if (state.blocking_idle >= state.blocking_queue.size()) return true;
    if (state.blocking_threads < kBlockingThreadLimit &&
        start_thread("addon-blocking", [&state] { state.run_blocking_thread(); })) {
        ++state.blocking_threads;
        return true;
    }
    if (state.blocking_threads > 0) return true;
    state.blocking_queue.pop_back();
    return false;
}

}  // namespace node_object_field
