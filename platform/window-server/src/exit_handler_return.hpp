#pragma once
// Returning from Xlib's IO-error exit handler without ending the process.

#include <X11/Xlib.h>

namespace window_server {

// Xlib calls the exit handler expecting the process to end, with the display's lock released
// and its user lock taken; once the handler returns, the call that met the loss goes on and
// releases the display's lock once more. This gives that call back the locks it expects, and
// room for requests where the display had none (below), so that the call and those after it
// answer nothing instead of failing inside Xlib.
void return_from_exit_handler(Display* display);

}  // namespace window_server
