#pragma once
// The record run: decodes the options, builds the recorder, turns its callbacks into out-events,
// answers the in-events and ends the process when the recorder stops (the "stop" in-event, the
// host watch or the exit hook).

#include <string>

namespace mac_screen_capture {

// Throws DecodingError, or std::runtime_error with the recorder's construction error; otherwise
// runs the main loop until the process ends.
void record(const std::string& options, const std::string& processId);

}  // namespace mac_screen_capture
