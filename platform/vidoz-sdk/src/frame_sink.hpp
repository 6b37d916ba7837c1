#pragma once
// Where capture and render threads hand their frames: the registered observer, asked per frame
// for its positions, pixel format and processing mode, and the encoder's record of the captured
// frames it kept. Frames of different threads are delivered at the same time; replacing the
// observer waits for the frames being delivered.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "loopback_rooms/room_frame.hpp"
#include "vidoz_sdk/vidoz_media_engine.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

class FrameSink {
  public:
    // `encoded` hears every frame that a source encodes, on the delivering thread.
    using EncodedListener =
        std::function<void(media::VIDEO_SOURCE_TYPE source, const media::base::VideoFrame& frame)>;
    explicit FrameSink(EncodedListener encoded) : encoded_listener_(std::move(encoded)) {}

    void set_observer(media::IVideoFrameObserver* observer);
    // Makes frame `number` of the source (in the observer's format when it observes the capture
    // position and asks for BGRA or RGBA, else BGRA), lets the observer see it and encodes what
    // passes. I420 and the default are not produced here: such an observer is not called.
    void deliver_capture(media::VIDEO_SOURCE_TYPE source, int width, int height,
                         std::uint32_t number);
    // A frame pushed into a custom track, packed BGRA or RGBA pixels (`format`): seen by the
    // observer as a capture frame of `source`, in its order of the two, and encoded like one.
    void deliver_pushed(media::VIDEO_SOURCE_TYPE source, media::base::VIDEO_PIXEL_FORMAT format,
                        int width, int height, const std::uint8_t* pixels);
    // Frame `number` of a remote user, for an observer of the render position only.
    void deliver_render(const std::string& channel, uid_t uid, int width, int height,
                        std::uint32_t number);
    // A frame of a remote user of a channel as it came from the channel: for an observer of the
    // render position only, turned into its order of the two.
    void deliver_remote(const std::string& channel, uid_t uid,
                        const loopback_rooms::RoomFrame& frame);
    EncodedFrame last_encoded(media::VIDEO_SOURCE_TYPE source) const;
    media::IVideoFrameObserver* observer();

  private:
    // The observer's format when it observes `position` in a format made here; under the lock
    // (either side).
    std::optional<media::base::VIDEO_PIXEL_FORMAT> observed_format(std::uint32_t position) const;
    // Hands the frame to `callback` on the buffer itself (read-write) or on a copy; the answer
    // counts only in read-write mode.
    template <class Callback>
    bool observe(media::base::VideoFrame& frame, Callback callback);
    // The captured frame's way past the observer's capture and pre-encode positions into the
    // encoder; under the shared lock.
    void pass_captured(media::VIDEO_SOURCE_TYPE source, media::base::VideoFrame& frame,
                       bool observed);
    void encode(media::VIDEO_SOURCE_TYPE source, const media::base::VideoFrame& frame);
    // Hands a remote user's frame to the render callback; under the shared lock, with an
    // observer of the render position.
    void render(const std::string& channel, uid_t uid, media::base::VideoFrame& frame);

    const EncodedListener encoded_listener_;

    // Shared while a frame is delivered, exclusive while the observer is replaced.
    std::shared_mutex lock_;
    media::IVideoFrameObserver* observer_ = nullptr;
    mutable std::mutex encoded_lock_;
    std::map<media::VIDEO_SOURCE_TYPE, EncodedFrame> encoded_;
};

}  // namespace vidoz::standin
