// The engine's custom video tracks: tracks made and destroyed by the application, frames pushed
// into them (recorded for tests and looped back to the observer as capture frames of the custom
// source), and the engine's monotonic clock that stamps them.

#include <fmt/format.h>

#include <chrono>

#include "call_log.hpp"
#include "pushed_frames.hpp"
#include "rtc_engine_impl.hpp"

namespace vidoz::standin {

namespace {

// Returned when no track could be made. Real ids count up from 1, and 0 is the track that
// push_custom_frame accepts without any creation.
constexpr video_track_id_t kNoTrack = 0xFFFFFFFF;
// As many custom tracks as the vendor's engine takes at once.
constexpr std::size_t kMaxCustomTracks = 8;

// Other buffer types are refused because push_custom_frame reads frame->buffer as plain memory.
bool is_pushed_buffer(media::base::ExternalVideoFrame::VIDEO_BUFFER_TYPE type) {
    return type == media::base::ExternalVideoFrame::VIDEO_BUFFER_RAW_DATA ||
           type == media::base::ExternalVideoFrame::VIDEO_BUFFER_ARRAY;
}

// Both formats take four bytes per pixel in a single plane, which the copy size in
// push_custom_frame relies on.
bool is_packed_format(media::base::VIDEO_PIXEL_FORMAT format) {
    return format == media::base::VIDEO_PIXEL_BGRA || format == media::base::VIDEO_PIXEL_RGBA;
}

}  // namespace

video_track_id_t RtcEngineImpl::createCustomVideoTrack() {
    std::lock_guard guard(lock_);
    if (const int code = check_ready()) {
        record("createCustomVideoTrack", code);
        return kNoTrack;
    }
    if (custom_tracks_.size() == kMaxCustomTracks) {
        record("createCustomVideoTrack", -ERR_REFUSED);
        return kNoTrack;
    }
    // Ids are not reused: after making 1 and 2 and destroying 1, the next is 3, so a stale id
    // stays unknown.
    const video_track_id_t track = next_custom_track_++;
    custom_tracks_.insert(track);
    record("createCustomVideoTrack", static_cast<int>(track));
    return track;
}

int RtcEngineImpl::destroyCustomVideoTrack(video_track_id_t videoTrackId) {
    std::lock_guard guard(lock_);
    const std::string line = fmt::format("destroyCustomVideoTrack {}", videoTrackId);
    if (const int code = check_ready()) return record(line, code);
    // erase returns 0 for an id never made or already destroyed, and for track 0, so these are
    // refused.
    return record(line, custom_tracks_.erase(videoTrackId) == 1 ? 0 : -ERR_INVALID_ARGUMENT);
}

std::int64_t RtcEngineImpl::getCurrentMonotonicTimeInMs() {
    std::lock_guard guard(lock_);
    // The code shares the return value with the time, so callers must check for a negative result.
    if (const int code = check_ready()) return code;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int RtcEngineImpl::push_custom_frame(const media::base::ExternalVideoFrame* frame,
                                     video_track_id_t track) {
    PushedFrame pushed;
    {
        std::lock_guard guard(lock_);
        if (const int code = check_ready()) return code;
        if (!frame || !frame->buffer || frame->stride <= 0 || frame->height <= 0)
            return -ERR_INVALID_ARGUMENT;
        if (track != 0 && !custom_tracks_.contains(track)) return -ERR_INVALID_ARGUMENT;
        if (!is_pushed_buffer(frame->type) || !is_packed_format(frame->format))
            return -ERR_NOT_SUPPORTED;
        const auto* bytes = static_cast<const std::uint8_t*>(frame->buffer);
        // The stride counts pixels and becomes the recorded width, padding included. A stride of
        // 1280 and height of 720 copy 1280 * 720 * 4 = 3,686,400 bytes; the cast comes first so
        // that the product is not computed in int.
        pushed = {track,
                  frame->format,
                  frame->stride,
                  frame->height,
                  frame->timestamp,
                  {bytes, bytes + static_cast<std::size_t>(frame->stride) * frame->height * 4}};
    }
    // Runs after the lock is left, so an observer may call the engine from its callback. It must
    // precede the append, which moves the pixels away.
    sink_.deliver_pushed(media::VIDEO_SOURCE_CUSTOM,
                         static_cast<media::base::VIDEO_PIXEL_FORMAT>(pushed.format), pushed.width,
                         pushed.height, pushed.pixels.data());
    PushedFrames::instance().append(std::move(pushed));
    return 0;
}

}  // namespace vidoz::standin
