#pragma once
// The screens and windows this machine offers for sharing: synthetic, from the setting
// TRTC_SCREEN_SOURCES ("screen <name>", "window <name>" or "minimized <name>", separated by
// ';'; empty for none; one main screen and one window when unset). Screens are numbered from 1,
// windows from 101; each source has a BGRA thumbnail of the asked size whose pixels derive from
// its number, and windows an icon as well.

#include <cstdint>
#include <string>
#include <vector>

#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc::standin {

struct ScreenSource {
    TRTCScreenCaptureSourceType type = TRTCScreenCaptureSourceTypeUnknown;
    std::uint64_t id = 0;
    std::string name;
    bool minimized = false;
    bool main_screen = false;
};

// The sources of the setting as it is now.
std::vector<ScreenSource> current_screen_sources();

// The BGRA picture of a source at that size: pixel (x, y) is (id + x, id + y, x ^ y, 255) mod 256.
std::vector<char> source_picture(std::uint64_t id, std::uint32_t width, std::uint32_t height);

// A list handed to the caller, freed by its release.
ITRTCScreenCaptureSourceList* make_source_list(std::vector<ScreenSource> sources, const SIZE& thumb,
                                               const SIZE& icon);

}  // namespace trtc::standin
