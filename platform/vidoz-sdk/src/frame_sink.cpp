#include "frame_sink.hpp"

#include <vector>

#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

void FrameSink::set_observer(media::IVideoFrameObserver* observer) {
    std::lock_guard guard(lock_);
    observer_ = observer;
}

void FrameSink::deliver_capture(media::VIDEO_SOURCE_TYPE source, int width, int height,
                                std::uint32_t number) {
    using media::base::VIDEO_PIXEL_BGRA;
    using media::base::VIDEO_PIXEL_RGBA;
    std::lock_guard guard(lock_);
    if (!observer_) return;
    if ((observer_->getObservedFramePosition() &
         media::IVideoFrameObserver::POSITION_POST_CAPTURER) == 0)
        return;
    const auto format = observer_->getVideoFormatPreference();
    if (format != VIDEO_PIXEL_BGRA && format != VIDEO_PIXEL_RGBA) return;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    fill_camera_pattern(pixels.data(), width, height, format == VIDEO_PIXEL_RGBA, number);
    media::base::VideoFrame frame;
    frame.type = format;
    frame.width = width;
    frame.height = height;
    frame.yStride = width * 4;
    frame.yBuffer = pixels.data();
    frame.renderTimeMs = number * 66;
    observer_->onCaptureVideoFrame(source, frame);
}

}  // namespace vidoz::standin
