#include "tool_base/main_loop.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <vector>

#include "dispatch_lite/dispatch.h"
#include "distributed_notifications/notification_center.hpp"
#include "tool_base/cli.hpp"
#include "tool_base/logger.hpp"

namespace tool_base {

namespace asio = boost::asio;

bool on_main_thread() { return ::syscall(SYS_gettid) == ::getpid(); }

namespace {

// Runs a piece of work of the loop; an exception it lets out is logged and goes no further.
void guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        logger().error("run()", "a piece of the main loop's work ended with an exception");
    }
}

// The inode of the socket behind a descriptor; 0 for none.
ino_t socket_of(int descriptor) {
    struct stat st {};
    return descriptor >= 0 && ::fstat(descriptor, &st) == 0 ? st.st_ino : 0;
}

bool readable_now(int descriptor) {
    pollfd ready{descriptor, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR));
}

// A descriptor the loop waits on, through a duplicate of its own. The reactor reports readiness
// as edges, and an edge that comes while no wait is queued is not kept: after queueing the wait
// the descriptor is looked at once more, and a wait that would miss what is there already is
// cancelled so that `ready` runs at once. A watch ends when `ready` answers false or the wait
// fails; `ended` then hands it back to its owner, which closes the duplicate.
struct Watch {
    Watch(asio::io_context& context, int descriptor, std::function<bool()> on_ready,
          std::function<void(Watch*)> on_end)
        : watched(context, ::dup(descriptor)),
          original(descriptor),
          ready(std::move(on_ready)),
          ended(std::move(on_end)) {}

    void arm() {
        watched.async_wait(asio::posix::stream_descriptor::wait_read,
                           [this](const boost::system::error_code& failed) {
                               bool again = false;
                               if (!failed || failed == asio::error::operation_aborted)
                                   guarded([&] { again = ready(); });
                               if (again)
                                   arm();
                               else
                                   ended(this);
                           });
        if (readable_now(original)) watched.cancel();
    }

    asio::posix::stream_descriptor watched;
    const int original;
    const std::function<bool()> ready;
    const std::function<void(Watch*)> ended;
};

}  // namespace

struct MainLoop::Parts {
    asio::io_context context{1};
    asio::executor_work_guard<asio::io_context::executor_type> keep{context.get_executor()};
    std::vector<std::unique_ptr<Watch>> watches;  // main thread only
    ino_t watched_bus = 0;  // the socket of the bus connection being watched, 0 for none

    void watch(int descriptor, std::function<bool()> ready) {
        watches.push_back(
            std::make_unique<Watch>(context, descriptor, std::move(ready), [this](Watch* ended) {
                // Dropped after its handler has returned: the handler runs inside the watch.
                asio::post(context, [this, ended] {
                    std::erase_if(watches,
                                  [ended](const auto& kept) { return kept.get() == ended; });
                });
            }));
        watches.back()->arm();
    }

    // The center's bus connection, watched while it is open. A connection that ended is no longer
    // watched, and the one the center opens next is: sockets are told apart by their inode, since
    // a new connection may get the old one's descriptor number.
    void serve_bus() {
        auto& center = distributed_notifications::NotificationCenter::defaultCenter();
        center.process();
        const ino_t bus = socket_of(center.descriptor());
        if (bus == 0 || bus == watched_bus) return;
        watched_bus = bus;
        watch(center.descriptor(), [this, &center, bus] {
            center.process();
            if (socket_of(center.descriptor()) == bus) return true;
            if (watched_bus == bus) watched_bus = 0;
            return false;
        });
    }
};

namespace {

void drain_main_queue(void* context) {
    static_cast<MainLoop*>(context)->post([] { dispatch_lite_main_queue_drain(); });
}

}  // namespace

MainLoop::MainLoop() : parts_(std::make_unique<Parts>()) {}

MainLoop& MainLoop::shared() {
    // Serves the main thread until the process ends: never destroyed.
    static auto* loop = [] {
        auto* made = new MainLoop();
        dispatch_lite_main_queue_set_wakeup(drain_main_queue, made);
        distributed_notifications::NotificationCenter::defaultCenter().setWakeup(
            [made] { made->post([made] { made->parts_->serve_bus(); }); });
        return made;
    }();
    return *loop;
}

void MainLoop::run() {
    if (!on_main_thread()) {
        CLI::standardError().write("tool-base: the main loop runs on the main thread only\n");
        return;
    }
    parts_->context.restart();
    parts_->context.run();
}

void MainLoop::stop() { parts_->context.stop(); }

void MainLoop::post(std::function<void()> work) {
    asio::post(parts_->context, [work = std::move(work)] { guarded(work); });
}

void MainLoop::after(std::chrono::nanoseconds delay, std::function<void()> work) {
    auto timer = std::make_shared<asio::steady_timer>(parts_->context, delay);
    timer->async_wait([timer, work = std::move(work)](const boost::system::error_code& failed) {
        if (!failed) guarded(work);
    });
}

void MainLoop::watchReadable(int descriptor, std::function<bool()> ready) {
    post([this, descriptor, ready = std::move(ready)] { parts_->watch(descriptor, ready); });
}

}  // namespace tool_base
