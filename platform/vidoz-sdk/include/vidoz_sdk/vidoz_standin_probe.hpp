#pragma once
// What tests read of the stand-in engine: its call log (one line per call with its converted
// arguments; tokens appear as "<set>" or "<empty>", never their value), whether an engine lives,
// how many of its threads run, the camera test pattern, the frames it encoded, frames that tests
// hand to its observer, the dual-stream state and the frames pushed into custom tracks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vidoz_sdk/vidoz_event_handler.hpp"
#include "vidoz_sdk/vidoz_media_engine.hpp"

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

// The dual-stream mode of a channel of the live engine (the main channel under the empty name
// and uid 0; 0, disabled, until set), and the stream type asked of a remote user there (0, the
// high stream, until set).
VIDOZ_SDK_API std::int32_t dual_stream_mode(const std::string& channel, std::uint32_t local_uid);
VIDOZ_SDK_API std::int32_t remote_stream_type(const std::string& channel, std::uint32_t local_uid,
                                              std::uint32_t remote_uid);

// One frame that pushVideoFrame accepted, with a copy of its pixels.
struct PushedFrame {
    std::uint32_t track = 0;
    std::int32_t format = 0;
    int width = 0;
    int height = 0;
    std::int64_t timestamp = 0;
    std::vector<std::uint8_t> pixels;
};
// The newest pushed frames (at most 16, oldest first), and how many were accepted in all since
// the last clear.
VIDOZ_SDK_API std::vector<PushedFrame> pushed_frames();
VIDOZ_SDK_API std::uint64_t pushed_frame_count();
VIDOZ_SDK_API void clear_pushed_frames();
// Whether the count reaches `count` within `timeout_ms`.
VIDOZ_SDK_API bool wait_for_pushed_frames(std::uint64_t count, int timeout_ms);
// The newest frame of a source that the live engine encoded, as the observer left it; `count`
// is how many it encoded, 0 (and no pixels) before the first or without a live engine.
struct EncodedFrame {
    std::uint64_t count = 0;
    int width = 0;
    int height = 0;
    media::base::VIDEO_PIXEL_FORMAT type = media::base::VIDEO_PIXEL_DEFAULT;
    std::vector<std::uint8_t> pixels;
};
VIDOZ_SDK_API EncodedFrame last_encoded_frame(media::VIDEO_SOURCE_TYPE source);

// The observer registered with the live engine's media engine, or null, for tests that ask it
// what the engine would.
VIDOZ_SDK_API media::IVideoFrameObserver* registered_video_frame_observer();

// Frame `number` of a capturing source, made and handed to the observer on the caller's thread
// as a capture thread would; -ERR_NOT_INITIALIZED without a live engine.
VIDOZ_SDK_API int deliver_capture_frame(media::VIDEO_SOURCE_TYPE source, int width, int height,
                                        std::uint32_t number);
// A remote user of a joined channel starts or stops sending video: its frames (the camera
// pattern) reach the observer's render callback on a render thread of that user. Start answers
// -ERR_NOT_READY for a channel not joined and -ERR_REFUSED for a user already sending; stop
// answers -ERR_NOT_READY for a user not sending. Leaving the channel stops its users. A main
// channel joined while VIDOZ_STANDIN_REMOTE_VIDEO_USERS holds user ids ("7,8") starts those
// users at 320x240, for tests in another process.
VIDOZ_SDK_API int start_remote_video(const char* channel, uid_t uid, int width, int height);
VIDOZ_SDK_API int stop_remote_video(const char* channel, uid_t uid);

// Runs `report` with the live engine's handler on the engine's event thread, as the engine
// reports an event, and waits until it ran: -ERR_NOT_INITIALIZED without a live engine or
// handler. The connection form answers -ERR_NOT_SUPPORTED when the handler is not an
// "event_handler_ex", which the engine never calls in that form.
VIDOZ_SDK_API int report_event(const std::function<void(rtc::IRtcEngineEventHandler&)>& report);
VIDOZ_SDK_API int report_event_ex(
    const std::function<void(rtc::IRtcEngineEventHandlerEx&)>& report);

}  // namespace vidoz::standin
