// Alone in its file: Xlib's internal header defines macros (min, max) that the standard
// library's headers must not meet.

#include "display_locks.hpp"

#include <X11/Xlibint.h>

namespace window_server {

void restore_display_locks(Display* display) {
    XUnlockDisplay(display);
    LockDisplay(display);
}

}  // namespace window_server
