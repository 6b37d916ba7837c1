#pragma once
// The newest custom frame as a file beside the call log, for tests in another process than the
// cloud's: "trtc-custom-frame.bgra" holds a line
//   cloud <number> stream <type> size <width>x<height> count <frames taken>
// and then the frame's bytes. Each frame replaces the whole file (written aside, then renamed),
// so a reader never sees a partly written one.

#include <cstddef>
#include <string>

#include "trtc_sdk/trtc_standin_probe.hpp"

namespace trtc::standin {

inline constexpr const char* kCustomFrameFileName = "trtc-custom-frame.bgra";

// Does nothing while no log directory is set (`directory` empty).
void write_custom_frame_file(const std::string& directory, const CustomFrame& frame,
                             std::size_t count);

}  // namespace trtc::standin
