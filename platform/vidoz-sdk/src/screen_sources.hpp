#pragma once
// The machine's shareable screens and windows as the stand-in shows them, the source list that
// getScreenCaptureSources hands out (icons and thumbnails made from the camera pattern), and
// the checks and log forms of screen capture arguments.

#include <string>

#include "vidoz_sdk/vidoz_screen_capture.hpp"

namespace vidoz::standin {

// Screens 1 and 2, windows 0x1001 and 0x1002, and one source of unknown type (0x2001).
rtc::IScreenCaptureSourceList* make_source_list(const rtc::SIZE& thumb, const rtc::SIZE& icon,
                                                bool include_screens);
bool known_screen_source(rtc::ScreenCaptureSourceType type, rtc::view_t id);
// 0, or the code for capture parameters the engine refuses.
int check_screen_parameters(const rtc::ScreenCaptureParameters& params);
std::string rectangle_text(const rtc::Rectangle& rectangle);
std::string screen_parameters_text(const rtc::ScreenCaptureParameters& params);

}  // namespace vidoz::standin
