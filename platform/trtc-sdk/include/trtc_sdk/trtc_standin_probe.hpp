#pragma once
// What tests read of the stand-in cloud: its call log (one line per call and per remote user's
// entry or leave, credentials named but never shown), the number of live sub-clouds and the
// proxy last set; and the synchronous mode, in which events run on the calling thread before
// the call returns.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "trtc_sdk/trtc_cloud.hpp"

namespace trtc::standin {

TRTC_SDK_API std::vector<std::string> call_log();
TRTC_SDK_API void clear_call_log();
TRTC_SDK_API std::size_t live_sub_cloud_count();
// "host:port" of the last accepted setSocks5Proxy, empty before.
TRTC_SDK_API std::string socks5_proxy();
// Events of sub-clouds made while it is on run on the caller's thread.
TRTC_SDK_API void set_synchronous(bool synchronous);

// Makes every live sub-cloud report as the vendor's cloud would, on the sub-cloud's event
// thread: `report` runs with each added room callback, with the play observer set for music
// `id`, or with the preload observer (a sub-cloud without one reports nothing).
TRTC_SDK_API void report_room_event(std::function<void(ITRTCCloudCallback&)> report);
TRTC_SDK_API void report_music_event(std::int32_t id,
                                     std::function<void(ITXMusicPlayObserver&)> report);
TRTC_SDK_API void report_preload_event(std::function<void(ITXMusicPreloadObserver&)> report);

// The test pattern of frame `number`: pixel (x, y) in BGRA order is
// (x + number, y + 2 * number, x ^ y, 255) modulo 256, and the first four bytes hold the frame
// number (little-endian) instead of pixel (0, 0).
TRTC_SDK_API void fill_test_pattern(char* bgra, std::uint32_t width, std::uint32_t height,
                                    std::uint32_t number);
// The frame number carried by a frame of the pattern.
TRTC_SDK_API std::uint32_t pattern_frame_number(const char* pixels);

inline constexpr std::uint32_t kPreviewWidth = 160;
inline constexpr std::uint32_t kPreviewHeight = 90;

}  // namespace trtc::standin
