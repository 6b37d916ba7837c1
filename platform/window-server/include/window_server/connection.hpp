#pragma once
// One connection to the X server named by DISPLAY, used by one thread at a time. Xlib's own
// handlers end the process on a protocol error (a window destroyed between two requests) and on
// a lost server, also one lost during XOpenDisplay's own round trips; the handlers installed
// here record either on the connection instead, so that a caller sees an empty answer and the
// process goes on. Connections that are not ours keep the handlers that were there before.
// Every call that talks to the server holds SIGPIPE back on its thread (PipeSignalHold).

#include <atomic>
#include <memory>

// NOLINTNEXTLINE(bugprone-reserved-identifier): Xlib's name of a display.
struct _XDisplay;
struct xcb_connection_t;

namespace window_server {

class Connection {
  public:
    // A connection to the server of DISPLAY; nothing when no server answers or it goes away
    // before the connection is made.
    static std::unique_ptr<Connection> open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    _XDisplay* display() const { return display_; }
    // The display's XCB connection, for the extensions' requests.
    xcb_connection_t* xcb() const;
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
    Connection() = default;
    // Makes the display this connection's: the entry through which the handlers find it, and
    // the exit handler of a lost server. False when the entry cannot be made.
    bool adopt(_XDisplay* display);
    // Xlib's set-up of a display's lock, with the adoption of the display that open() is making
    // on this thread.
    static int init_display_lock(_XDisplay* display);
    static void install_handlers();

    _XDisplay* display_ = nullptr;
    std::atomic<bool> error_{false};
    std::atomic<bool> lost_{false};
    bool shared_memory_images_ = false;
};

}  // namespace window_server
