#pragma once
// The main run loop: one event loop (Asio) on the main thread that serves the signals handled
// by SignalHandler, timers, the distributed notification center's bus and the dispatch main
// queue. Work reaches it from any thread; it runs one piece at a time, on the main thread.

#include <chrono>
#include <functional>
#include <memory>

namespace tool_base {

// Whether the calling thread is the process's main thread, the one the loop runs on.
bool on_main_thread();

class MainLoop {
  public:
    // The process's loop, made at the first use; never destroyed.
    static MainLoop& shared();

    // Runs the loop on the main thread until stop() (elsewhere it reports and returns).
    void run();
    void stop();
    // From any thread.
    void post(std::function<void()> work);
    void after(std::chrono::nanoseconds delay, std::function<void()> work);
    // Calls `ready` on the loop each time the descriptor is readable (and may call it when
    // nothing is to be read: its reads must not block), while it answers true.
    void watchReadable(int descriptor, std::function<bool()> ready);

  private:
    MainLoop();
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tool_base
