#pragma once
// Returning from Xlib's IO-error exit handler without ending the process.

#include <X11/Xlib.h>

namespace window_server {

// Xlib calls the exit handler expecting the process to end, with the display's lock released
// and its user lock taken; once the handler returns, the call that met the loss goes on and
// releases the display's lock once more. This gives that call back the locks it expects.
void restore_display_locks(Display* display);

}  // namespace window_server
