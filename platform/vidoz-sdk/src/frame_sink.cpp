#include "frame_sink.hpp"

#include <vector>

#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace vidoz::standin {

void FrameSink::set_observer(media::IVideoFrameObserver* observer) {
    std::lock_guard guard(lock_);
    observer_ = observer;
}

media::base::VIDEO_PIXEL_FORMAT FrameSink::observed_format() const {
    using media::base::VIDEO_PIXEL_BGRA;
    using media::base::VIDEO_PIXEL_RGBA;
    if (!observer_) return media::base::VIDEO_PIXEL_DEFAULT;
    if ((observer_->getObservedFramePosition() &
         media::IVideoFrameObserver::POSITION_POST_CAPTURER) == 0)
        return media::base::VIDEO_PIXEL_DEFAULT;
    const auto format = observer_->getVideoFormatPreference();
    return format == VIDEO_PIXEL_BGRA || format == VIDEO_PIXEL_RGBA
               ? format
               : media::base::VIDEO_PIXEL_DEFAULT;
}

void FrameSink::deliver_capture(media::VIDEO_SOURCE_TYPE source, int width, int height,
                                std::uint32_t number) {
    using media::base::VIDEO_PIXEL_RGBA;
    std::lock_guard guard(lock_);
    const auto format = observed_format();
    if (format == media::base::VIDEO_PIXEL_DEFAULT) return;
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

void FrameSink::deliver_pushed(media::VIDEO_SOURCE_TYPE source,
                               media::base::VIDEO_PIXEL_FORMAT format, int width, int height,
                               const std::uint8_t* pixels) {
    std::lock_guard guard(lock_);
    const auto observed = observed_format();
    if (observed == media::base::VIDEO_PIXEL_DEFAULT) return;
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint8_t> copy(pixels, pixels + size);
    // BGRA and RGBA differ in the places of blue and red.
    if (observed != format)
        for (std::size_t at = 0; at < size; at += 4) std::swap(copy[at], copy[at + 2]);
    media::base::VideoFrame frame;
    frame.type = observed;
    frame.width = width;
    frame.height = height;
    frame.yStride = width * 4;
    frame.yBuffer = copy.data();
    observer_->onCaptureVideoFrame(source, frame);
}

}  // namespace vidoz::standin
