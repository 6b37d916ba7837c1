#pragma once
// One asynchronous runtime per add-on: an Asio io_context run by a few worker threads for the
// add-on's network and timer work, and a separate pool of threads for blocking work (file system
// calls, blocking library calls), so that a blocked call never holds a worker. Both start on
// first use and are never destroyed: their threads end with the process, and none of them keeps
// node's event loop alive. Each add-on links its own copy of this library with its symbols kept
// inside, so each add-on has a runtime of its own. It logs nothing: the add-ons have no work root.

#include <cstddef>
#include <functional>

namespace boost::asio {
class io_context;
}  // namespace boost::asio

namespace node_object_field {

class AddonRuntime {
  public:
    static constexpr std::size_t kWorkerCount = 4;
    // Threads of the blocking pool start when work finds none idle, up to this many; beyond it
    // work waits for a thread. Idle threads stay for the next blocking work.
    static constexpr std::size_t kBlockingThreadLimit = 64;

    using Work = std::move_only_function<void()>;

    // The add-on's runtime; the first call starts its workers.
    static AddonRuntime& of_addon();

    // The workers' io_context, for the timers, sockets and strands of asynchronous work.
    boost::asio::io_context& context();

    // Runs the work on a worker; false when no worker could be started (nothing runs then). An
    // exception that the work lets out is written to standard error and ends only that work.
    bool spawn(Work work);
    // Runs the work on a thread of the blocking pool; false when no thread could be started.
    bool spawn_blocking(Work work);

    AddonRuntime(const AddonRuntime&) = delete;
    AddonRuntime& operator=(const AddonRuntime&) = delete;

  private:
    struct State;
    explicit AddonRuntime(State* state) : state_(state) {}
    State* state_;
};

}  // namespace node_object_field
