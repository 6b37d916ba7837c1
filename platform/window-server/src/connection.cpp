#include "window_server/connection.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdlib>
#include <mutex>

#include "display_locks.hpp"
#include "extension_records.hpp"

namespace window_server {
namespace {

// A connection is found from its display through an entry of the display's own extension list,
// which lives and dies with the display, so a handler never meets a stale or reused address.
constexpr int kConnectionEntry = 0x57534331;

XErrorHandler earlier_error_handler = nullptr;
XIOErrorHandler earlier_io_error_handler = nullptr;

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
    restore_display_locks(display);
}

// The connection owns itself; Xlib only frees the entry.
int keep_connection(XExtData*) { return 0; }

void install_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        earlier_error_handler = XSetErrorHandler(on_protocol_error);
        earlier_io_error_handler = XSetIOErrorHandler(on_lost_server);
    });
}

}  // namespace

std::unique_lock<std::mutex> lock_extension_records() {
    static std::mutex records;
    return std::unique_lock(records);
}

std::unique_ptr<Connection> Connection::open() {
    install_handlers();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    // Xlib frees the entry with free() when the display closes.
    auto* entry = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
    if (!entry) {
        XCloseDisplay(display);
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(display));
    entry->number = kConnectionEntry;
    entry->free_private = keep_connection;
    entry->private_data = reinterpret_cast<XPointer>(connection.get());
    XEDataObject object;
    object.display = display;
    XAddToExtensionList(XEHeadOfExtensionList(object), entry);
    XSetIOErrorExitHandler(display, on_lost_server_exit, connection.get());
    const auto records = lock_extension_records();
    connection->shared_memory_images_ = XShmQueryExtension(display) == True;
    return connection;
}

Connection::~Connection() {
    // Closing removes the display from the extensions' records.
    const auto records = lock_extension_records();
    XCloseDisplay(display_);
}

bool Connection::settle() {
    if (!lost()) XSync(display_, False);
    const bool clean = !error_.exchange(false, std::memory_order_relaxed);
    return clean && !lost();
}

}  // namespace window_server
