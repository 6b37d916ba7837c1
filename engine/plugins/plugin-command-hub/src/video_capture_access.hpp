#pragma once
// Whether this process may capture video (50_0): the operating system's authorization status
// for video capture, only read, never asked for. Authorized (3) gives true; not determined,
// restricted, denied and an unreadable status give false.

#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"

namespace command_hub {

struct VideoCaptureAccess {
    static bool valid_has_video_capture_access();
};

}  // namespace command_hub

extern "C" VUDO_PLUGIN_EXPORT bool plugin_g_command_hub_50_0_valid_has_video_capture_access();
