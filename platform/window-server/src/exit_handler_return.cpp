// Alone in its file: Xlib's internal header defines macros (min, max) that the standard
// library's headers must not meet.

#include "exit_handler_return.hpp"

#include <X11/Xlibint.h>

namespace window_server {

void return_from_exit_handler(Display* display) {
    XUnlockDisplay(display);
    LockDisplay(display);
    // Until Xlib takes the socket from XCB for its first request (XOpenDisplay's first GC),
    // the display's output buffer has no room (its end is its start). A server lost by then
    // leaves it so, and the request being made would be written through a null pointer. Room
    // of the smallest buffer Xlib ever allocates lets requests go into it; a display that met an
    // IO error sends nothing more, so they stay there until the display is closed.
    if (display->bufmax == display->buffer && display->bufptr == display->buffer)
        display->bufmax = display->buffer + BUFSIZE;
}

}  // namespace window_server
