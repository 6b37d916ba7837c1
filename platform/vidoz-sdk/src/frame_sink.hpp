#pragma once
// Where capture threads hand their frames: the registered observer, asked for its positions and
// pixel format per frame. Replacing the observer waits for a frame being delivered.

#include <cstdint>
#include <mutex>

#include "vidoz_sdk/vidoz_media_engine.hpp"

namespace vidoz::standin {

class FrameSink {
  public:
    void set_observer(media::IVideoFrameObserver* observer);
    // Makes frame `number` of the source in the observer's format and hands it over; frames
    // nobody observes at the capture position, or asked in a format other than BGRA or RGBA
    // (I420 and the default are not produced here), are not made.
    void deliver_capture(media::VIDEO_SOURCE_TYPE source, int width, int height,
                         std::uint32_t number);
    // Hands over a pushed frame of packed BGRA or RGBA pixels (`format`), in the observer's
    // order of the two; other asked formats get nothing.
    void deliver_pushed(media::VIDEO_SOURCE_TYPE source, media::base::VIDEO_PIXEL_FORMAT format,
                        int width, int height, const std::uint8_t* pixels);

  private:
    // The observer's pixel format when it watches capture frames and takes BGRA or RGBA, else
    // the default; under the lock.
    media::base::VIDEO_PIXEL_FORMAT observed_format() const;

    std::mutex lock_;
    media::IVideoFrameObserver* observer_ = nullptr;
};

}  // namespace vidoz::standin
