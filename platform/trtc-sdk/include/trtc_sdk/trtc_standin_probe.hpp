#pragma once
// What tests read of the stand-in cloud: its call log (one line per call and per remote user's
// entry or leave, credentials named but never shown), the number of live sub-clouds, the proxy
// last set and the custom frames taken; and what they set: the synchronous mode, in which events
// run on the calling thread before the call returns, the custom frames' loop-back and the
// camera's rotation.

#include <chrono>
#include <cstddef>
#include <cstdint>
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

// Hot-plug: a device of the type comes or goes, and every live sub-cloud hears onDeviceChange
// with Add or Remove. False, with nothing reported, for an unknown type, an id that is there
// already (plug) or one that is not (unplug).
TRTC_SDK_API bool plug_device(TXMediaDeviceType type, const std::string& id,
                              const std::string& name);
TRTC_SDK_API bool unplug_device(TXMediaDeviceType type, const std::string& id);

// The test pattern of frame `number`: pixel (x, y) in BGRA order is
// (x + number, y + 2 * number, x ^ y, 255) modulo 256, and the first four bytes hold the frame
// number (little-endian) instead of pixel (0, 0).
TRTC_SDK_API void fill_test_pattern(char* bgra, std::uint32_t width, std::uint32_t height,
                                    std::uint32_t number);
// The frame number carried by a frame of the pattern.
TRTC_SDK_API std::uint32_t pattern_frame_number(const char* pixels);

// Every custom frame that a cloud took (sendCustomVideoData): the count since the last clear,
// and the newest frames with their cloud's number, stream, size, timestamp and bytes.
// Once a log directory is set (setLogDirPath), the newest frame is also written there as
// "trtc-custom-frame.bgra" for tests outside the cloud's process (src/custom_frame_file.hpp).
struct CustomFrame {
    std::uint64_t cloud = 0;
    TRTCVideoStreamType stream = TRTCVideoStreamTypeBig;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t timestamp = 0;
    std::vector<char> pixels;
};
inline constexpr std::size_t kKeptCustomFrames = 16;
TRTC_SDK_API std::size_t custom_frame_count();
TRTC_SDK_API std::vector<CustomFrame> custom_frames();
TRTC_SDK_API void clear_custom_frames();
// Whether the count reached `count` before the deadline.
TRTC_SDK_API bool wait_custom_frames(std::size_t count, std::chrono::milliseconds deadline);
// While on, a custom frame of the big stream is also rendered through the local render callback
// on the sending thread, as the cloud's preview of what it sends.
TRTC_SDK_API void set_custom_loopback(bool loopback);

// The live sub-clouds, oldest first.
TRTC_SDK_API std::vector<ITRTCCloud*> live_sub_clouds();
// Renders the frame as a local frame of the live sub-cloud, through its local render callback on
// the calling thread (the benchmarks' way in); false for no such cloud or no callback.
TRTC_SDK_API bool render_local_frame(ITRTCCloud* cloud, TRTCVideoFrame* frame);
// Hands `frame` of the user's stream (big or sub) to the render callback registered for that
// remote user of a live sub-cloud, on the calling thread; false when there is none.
TRTC_SDK_API bool render_remote_frame(ITRTCCloud* cloud, const std::string& user,
                                      TRTCVideoStreamType stream, TRTCVideoFrame* frame);

// The rotation that the camera's frames carry from now on (TRTCVideoRotation0 at start).
TRTC_SDK_API void set_preview_rotation(TRTCVideoRotation rotation);

inline constexpr std::uint32_t kPreviewWidth = 160;
inline constexpr std::uint32_t kPreviewHeight = 90;

}  // namespace trtc::standin
