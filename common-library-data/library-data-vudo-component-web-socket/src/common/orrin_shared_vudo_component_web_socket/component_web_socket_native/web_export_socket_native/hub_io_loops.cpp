#include "hub_io_loops.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_base/files/alternate_signal_stack.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace vudo_web_socket {

namespace {

namespace asio = boost::asio;

// At most eight loops, and half of the cores, so that the clients on the same machine keep
// theirs.
std::size_t loop_count() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 8);
}

// Connections take the loops two at a time, in their order of arrival. A packet between two
// connections of one loop is read, routed and written in one pass of its thread, while one to a
// connection of another loop waits for that loop's thread to wake. Most of a hub's traffic is one
// client asking another and waiting for its answer, and a role's hub is joined first by the
// role's own client and next by the interface that drives it; further connections still spread
// over all the loops.
constexpr std::size_t kConnectionsPerLoopTurn = 2;

struct Loop {
    Loop() {
        // The loop's reactor (its epoll, event and timer descriptors) is made with the loop:
        // made by its first connection, it could fail in a process out of descriptors, and take
        // the accept that needed it, and so the listener, with it.
        const asio::ip::tcp::socket first(io);
    }
    // One thread runs it: the loop takes no locks for its own handlers.
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
};

void run_loop(Loop& loop) {
    vizuzaror_base::ensure_alternate_signal_stack();
    for (;;) {
        try {
            loop.io.run();
            return;
        } catch (const std::exception& e) {
            VIZ_LOG_ERROR("hub socket loop handler failed: {}", e.what());
        } catch (...) {
            VIZ_LOG_ERROR("hub socket loop handler failed");
        }
    }
}

class Loops {
  public:
    Loops() {
        const std::size_t count = loop_count();
        for (std::size_t i = 0; i < count; ++i) {
            Loop& loop = *loops_.emplace_back(std::make_unique<Loop>());
            std::thread thread([&loop] { run_loop(loop); });
            const std::string name = "hub-io-" + std::to_string(i);
            (void)pthread_setname_np(thread.native_handle(), name.c_str());
            thread.detach();
        }
    }

    asio::io_context& next() {
        const std::size_t arrival = next_.fetch_add(1, std::memory_order_relaxed);
        return loops_[arrival / kConnectionsPerLoopTurn % loops_.size()]->io;
    }

  private:
    std::vector<std::unique_ptr<Loop>> loops_;
    std::atomic<std::size_t> next_{0};
};

Loops& loops() {
    // Never destroyed: its threads run until the process ends.
    static Loops* const loops = new Loops;
    return *loops;
}

}  // namespace

void start_hub_io_loops() { (void)loops(); }

asio::io_context& next_hub_io_loop() { return loops().next(); }

}  // namespace vudo_web_socket
