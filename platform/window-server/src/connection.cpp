#include "window_server/connection.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/shm.h>

#include <cstdlib>
#include <mutex>

#include "exit_handler_return.hpp"
#include "window_server/pipe_signal_hold.hpp"
#include "window_server/xcb_reply.hpp"

// libX11 sets up each display's lock through this pointer, which XInitThreads fills. It is
// exported by libX11 but declared in none of its installed headers.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): libX11's name.
extern "C" int (*_XInitDisplayLock_fn)(Display* display);

namespace window_server {
namespace {

// A connection is found from its display through an entry of the display's own extension list,
// which lives and dies with the display, so a handler never meets a stale or reused address.
constexpr int kConnectionEntry = 0x57534331;

XErrorHandler earlier_error_handler = nullptr;
XIOErrorHandler earlier_io_error_handler = nullptr;
int (*xlib_init_display_lock)(Display*) = nullptr;

// The connection whose display XOpenDisplay is making on this thread.
thread_local Connection* opening = nullptr;

Connection* connection_of(Display* display) {
    XEDataObject object;
    object.display = display;
    XExtData* entry = XFindOnExtensionList(XEHeadOfExtensionList(object), kConnectionEntry);
    return entry ? reinterpret_cast<Connection*>(entry->private_data) : nullptr;
}

int on_protocol_error(Display* display, XErrorEvent* event) {
    if (Connection* connection = connection_of(display)) {
        connection->note_error();
        return 0;
    }
    return earlier_error_handler ? earlier_error_handler(display, event) : 0;
}

// Returning lets Xlib go on to the connection's exit handler below; a display of another owner
// meets the handler it had, which for Xlib's own ends the process as before.
int on_lost_server(Display* display) {
    if (connection_of(display)) return 0;
    return earlier_io_error_handler ? earlier_io_error_handler(display) : 0;
}

void on_lost_server_exit(Display* display, void* connection) {
    static_cast<Connection*>(connection)->note_lost();
    return_from_exit_handler(display);
}

// The connection owns itself; Xlib only frees the entry.
int keep_connection(XExtData*) { return 0; }

}  // namespace

// A lost server reaches _XIOError, which reads the display's exit handler, calls the
// process-wide IO error handler and then that exit handler; the default one calls exit(1), and
// the IO error handler may not return into it, nor leave by longjmp or by ending the thread
// (Xlib's locks and state would be left half-way). XSetIOErrorExitHandler (libX11 1.8) gives a
// display an exit handler that may return, after which the failed call answers nothing. It
// needs the display, which XOpenDisplay hands out only at its end, after its own round trips
// (BIG-REQUESTS, the resource database, XKEYBOARD): a server lost during those would meet the
// default exit handler. But XOpenDisplay gives the display its default exit handler just before
// it sets up the display's lock through _XInitDisplayLock_fn, and before any of those round
// trips. So the set-up is wrapped: for the display that open() is making on this thread, the
// wrapper adopts it at once (entry and exit handler); every other display is left to libX11
// as before. A server lost during the open then answers the rest of XOpenDisplay with nothing,
// and open() gives nothing.
int Connection::init_display_lock(Display* display) {
    const int status = xlib_init_display_lock(display);
    if (status != Success || !opening) return status;
    Connection* connection = opening;
    opening = nullptr;
    return connection->adopt(display) ? Success : BadAlloc;
}

void Connection::install_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        earlier_error_handler = XSetErrorHandler(on_protocol_error);
        earlier_io_error_handler = XSetIOErrorHandler(on_lost_server);
        xlib_init_display_lock = _XInitDisplayLock_fn;
        if (xlib_init_display_lock)
            __atomic_store_n(&_XInitDisplayLock_fn, &Connection::init_display_lock,
                             __ATOMIC_RELEASE);
    });
}

bool Connection::adopt(Display* display) {
    // Xlib frees the entry with free() when the display closes.
    auto* entry = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
    if (!entry) return false;
    entry->number = kConnectionEntry;
    entry->free_private = keep_connection;
    entry->private_data = reinterpret_cast<XPointer>(this);
    XEDataObject object;
    object.display = display;
    XAddToExtensionList(XEHeadOfExtensionList(object), entry);
    XSetIOErrorExitHandler(display, on_lost_server_exit, this);
    display_ = display;
    return true;
}

std::unique_ptr<Connection> Connection::open() {
    const PipeSignalHold hold;
    install_handlers();
    std::unique_ptr<Connection> connection(new Connection());
    opening = connection.get();
    Display* display = XOpenDisplay(nullptr);
    opening = nullptr;
    if (!display) {
        // A display adopted before XOpenDisplay failed has been freed with it.
        connection->display_ = nullptr;
        return nullptr;
    }
    // Without a lock set-up to wrap (a libX11 without threads), the display is adopted here.
    if (!connection->display_ && !connection->adopt(display)) {
        XCloseDisplay(display);
        return nullptr;
    }
    if (connection->lost()) return nullptr;
    connection->shared_memory_images_ = xcb_extension(*connection, xcb_shm_id) != nullptr;
    if (connection->lost()) return nullptr;
    return connection;
}

Connection::~Connection() {
    if (!display_) return;
    const PipeSignalHold hold;
    XCloseDisplay(display_);
}

xcb_connection_t* Connection::xcb() const { return XGetXCBConnection(display_); }

bool Connection::settle() {
    const PipeSignalHold hold;
    if (!lost()) XSync(display_, False);
    const bool clean = !error_.exchange(false, std::memory_order_relaxed);
    return clean && !lost();
}

}  // namespace window_server
