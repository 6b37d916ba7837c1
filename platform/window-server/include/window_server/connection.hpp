#pragma once
// One connection to the X server named by DISPLAY, used by one thread at a time. Xlib's own
// handlers end the process on a protocol error (a window destroyed between two requests) and on
// a lost server; the handlers installed here record either on the connection instead, so that a
// caller sees an empty answer and the process goes on. Connections that are not ours keep the
// handlers that were there before.

#include <atomic>
#include <memory>

struct _XDisplay;

namespace window_server {

class Connection {
  public:
    // A connection to the server of DISPLAY; nothing when no server answers.
    static std::unique_ptr<Connection> open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    _XDisplay* display() const { return display_; }
    // The server went away: every request since has been answered with nothing.
    bool lost() const { return lost_.load(std::memory_order_relaxed); }
    // Waits until the server has handled every request sent so far; false when any of them
    // since the last settle drew an error, or the server is lost. The error is forgotten.
    bool settle();
    // Whether the server lets this client read images through shared memory, until that fails.
    bool shared_memory_images() const { return shared_memory_images_; }
    void refuse_shared_memory_images() { shared_memory_images_ = false; }

    // For the handlers, which run on the thread that uses the connection.
    void note_error() { error_.store(true, std::memory_order_relaxed); }
    void note_lost() { lost_.store(true, std::memory_order_relaxed); }

  private:
    explicit Connection(_XDisplay* display) : display_(display) {}

    _XDisplay* display_;
    std::atomic<bool> error_{false};
    std::atomic<bool> lost_{false};
    bool shared_memory_images_ = false;
};

}  // namespace window_server
