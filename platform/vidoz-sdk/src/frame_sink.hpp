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

  private:
    std::mutex lock_;
    media::IVideoFrameObserver* observer_ = nullptr;
};

}  // namespace vidoz::standin
