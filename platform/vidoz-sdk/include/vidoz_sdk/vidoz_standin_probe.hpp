#pragma once
// What tests read of the stand-in engine: its call log (one line per call with its converted
// arguments; tokens appear as "<set>" or "<empty>", never their value), whether an engine lives,
// how many of its threads run, and the camera test pattern.

#include <cstdint>
#include <string>
#include <vector>

#include "vidoz_sdk/vidoz_base.hpp"

namespace vidoz::standin {

VIDOZ_SDK_API std::vector<std::string> call_log();
VIDOZ_SDK_API void clear_call_log();
// Waits until a line of the call log holds `text`, at most `timeout_ms`; whether one does.
VIDOZ_SDK_API bool wait_for_call_log_line(const std::string& text, int timeout_ms);
VIDOZ_SDK_API bool engine_alive();
// Hot-plug of the machine's devices ("video", "playback", "recording"), seen by the collections
// made afterwards; unplugging a kind's default device leaves it without one until it comes back.
VIDOZ_SDK_API void plug_device(const std::string& kind, const std::string& name,
                               const std::string& id);
VIDOZ_SDK_API bool unplug_device(const std::string& kind, const std::string& id);
// How often a device collection was made while another of its group (video, or audio) lived.
VIDOZ_SDK_API int device_collection_overlaps();
// Event and capture threads of the live engine that have not ended.
VIDOZ_SDK_API int running_thread_count();

// Frame `number` of the camera pattern in 4-byte pixels (BGRA or RGBA order as asked): pixel
// (x, y) has blue (x + 3 * number), green (y + number), red ((x + y) / 2) and alpha 255, modulo
// 256; the first four bytes hold the frame number (little-endian) instead of pixel (0, 0).
VIDOZ_SDK_API void fill_camera_pattern(std::uint8_t* pixels, int width, int height, bool rgba,
                                       std::uint32_t number);
VIDOZ_SDK_API std::uint32_t camera_pattern_number(const std::uint8_t* pixels);

}  // namespace vidoz::standin
