/*
 * Carries video frames to the registered observer and, for local sources, on to the encoder's
 * record and its listener. Captured and pushed frames take one path, through the capture position
 * and the pre-encode position to encode(), and a read-write observer can drop them on the way.
 * Remote frames end at the render callback. Each delivery holds the observer lock shared from
 * start to end, so the observer cannot change between its steps. The encoded frames have a lock of
 * their own, because deliveries run side by side.
 */
#include "frame_sink.hpp"

#include <vector>

namespace vidoz::standin {

using media::IVideoFrameObserver;
using media::base::VIDEO_PIXEL_BGRA;
using media::base::VIDEO_PIXEL_FORMAT;
using media::base::VIDEO_PIXEL_RGBA;
using media::base::VideoFrame;

namespace {

// A frame over `pixels`, filled with frame `number` of the camera pattern.
VideoFrame pattern_frame(std::vector<std::uint8_t>& pixels, VIDEO_PIXEL_FORMAT format, int width,
                         int height, std::uint32_t number) {
    // The cast comes first so that the product is computed in size_t. At 4 bytes a pixel, 640x480
    // takes 1,228,800 bytes.
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    fill_camera_pattern(pixels.data(), width, height, format == VIDEO_PIXEL_RGBA, number);
    VideoFrame frame;
    frame.type = format;
    frame.width = width;
    frame.height = height;
    frame.yStride = width * 4;
    // The frame only points into pixels, so the vector has to outlive it and keep its size.
    frame.yBuffer = pixels.data();
    // Widened before the product, which can pass 32 bits; frame 10 gets 660.
    frame.renderTimeMs = static_cast<std::int64_t>(number) * 66;
    return frame;
}

}  // namespace

void FrameSink::set_observer(IVideoFrameObserver* observer) {
    std::unique_lock guard(lock_);
    observer_ = observer;
}

IVideoFrameObserver* FrameSink::observer() {
    std::shared_lock guard(lock_);
    return observer_;
}

std::optional<VIDEO_PIXEL_FORMAT> FrameSink::observed_format(std::uint32_t position) const {
    // The position is a bit mask, so one observer can ask for several positions.
    if (!observer_ || (observer_->getObservedFramePosition() & position) == 0) return std::nullopt;
    const VIDEO_PIXEL_FORMAT format = observer_->getVideoFormatPreference();
    if (format != VIDEO_PIXEL_BGRA && format != VIDEO_PIXEL_RGBA) return std::nullopt;
    return format;
}

template <class Callback>
bool FrameSink::observe(VideoFrame& frame, Callback callback) {
    // In read-write mode the callback alters the very frame that goes on, and can drop it by
    // answering false. observer_ must be set, which the callers make sure of through
    // observed_format().
    if (observer_->getVideoFrameProcessMode() == IVideoFrameObserver::PROCESS_MODE_READ_WRITE)
        return callback(frame);
    std::vector<std::uint8_t> copy(frame.yBuffer,
                                   frame.yBuffer + static_cast<std::size_t>(frame.yStride) *
                                                       static_cast<std::size_t>(frame.height));
    // Only the buffer pointer is redirected. Changes to pixels or fields stay in this copy, and
    // the caller's frame goes on untouched.
    VideoFrame seen = frame;
    seen.yBuffer = copy.data();
    callback(seen);
    return true;
}

void FrameSink::deliver_capture(media::VIDEO_SOURCE_TYPE source, int width, int height,
                                std::uint32_t number) {
    std::shared_lock guard(lock_);
    const auto captured = observed_format(IVideoFrameObserver::POSITION_POST_CAPTURER);
    std::vector<std::uint8_t> pixels;
    VideoFrame frame =
        pattern_frame(pixels, captured.value_or(VIDEO_PIXEL_BGRA), width, height, number);
    pass_captured(source, frame, captured.has_value());
}

void FrameSink::deliver_pushed(media::VIDEO_SOURCE_TYPE source, VIDEO_PIXEL_FORMAT format,
                               int width, int height, const std::uint8_t* pixels) {
    std::shared_lock guard(lock_);
    const auto captured = observed_format(IVideoFrameObserver::POSITION_POST_CAPTURER);
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    // A copy, since the swap below and a read-write observer write into the buffer while the
    // caller's pixels are const. The input must be packed rows of width times 4 bytes.
    std::vector<std::uint8_t> copy(pixels, pixels + size);
    // Without a capture observer the pushed order stays. If BGRA is pushed and RGBA is wanted, the
    // pixel 10 20 30 255 becomes 30 20 10 255.
    const VIDEO_PIXEL_FORMAT type = captured.value_or(format);
    // BGRA and RGBA differ in the places of blue and red.
    if (type != format)
        for (std::size_t at = 0; at < size; at += 4) std::swap(copy[at], copy[at + 2]);
    VideoFrame frame;
    frame.type = type;
    frame.width = width;
    frame.height = height;
    frame.yStride = width * 4;
    frame.yBuffer = copy.data();
    pass_captured(source, frame, captured.has_value());
}

void FrameSink::pass_captured(media::VIDEO_SOURCE_TYPE source, VideoFrame& frame, bool observed) {
    if (observed && !observe(frame, [&](VideoFrame& seen) {
            return observer_->onCaptureVideoFrame(source, seen);
        }))
        return;
    // Nothing is converted at this step: the observer is called only if the format it asks for is
    // the one the frame already has. An empty optional equals no type, so it skips the call.
    if (observed_format(IVideoFrameObserver::POSITION_PRE_ENCODER) == frame.type &&
        !observe(frame,
                 [&](VideoFrame& seen) { return observer_->onPreEncodeVideoFrame(source, seen); }))
        return;
    encode(source, frame);
}

void FrameSink::deliver_render(const std::string& channel, uid_t uid, int width, int height,
                               std::uint32_t number) {
    std::shared_lock guard(lock_);
    const auto rendered = observed_format(IVideoFrameObserver::POSITION_PRE_RENDERER);
    if (!rendered) return;
    std::vector<std::uint8_t> pixels;
    VideoFrame frame = pattern_frame(pixels, *rendered, width, height, number);
    render(channel, uid, frame);
}

void FrameSink::deliver_remote(const std::string& channel, uid_t uid,
                               const loopback_rooms::RoomFrame& remote) {
    std::shared_lock guard(lock_);
    const auto rendered = observed_format(IVideoFrameObserver::POSITION_PRE_RENDERER);
    if (!rendered) return;
    // Copied because the pixel order is converted in place and a read-write observer may write to
    // the pixels.
    std::vector<std::uint8_t> pixels(remote.pixels, remote.pixels + remote.size);
    loopback_rooms::convert_pixel_order(
        reinterpret_cast<char*>(pixels.data()), pixels.size(), remote.order,
        *rendered == VIDEO_PIXEL_RGBA ? loopback_rooms::PixelOrder::Rgba32
                                      : loopback_rooms::PixelOrder::Bgra32);
    VideoFrame frame;
    frame.type = *rendered;
    frame.width = static_cast<int>(remote.width);
    frame.height = static_cast<int>(remote.height);
    frame.yStride = frame.width * 4;
    frame.yBuffer = pixels.data();
    frame.renderTimeMs = static_cast<std::int64_t>(remote.number) * 66;
    render(channel, uid, frame);
}

void FrameSink::render(const std::string& channel, uid_t uid, VideoFrame& frame) {
    // Nothing is rendered here, so the answer has no effect.
    observe(frame, [&](VideoFrame& seen) {
        observer_->onRenderVideoFrame(channel.c_str(), uid, seen);
        return true;
    });
}

void FrameSink::encode(media::VIDEO_SOURCE_TYPE source, const VideoFrame& frame) {
    {
        std::lock_guard guard(encoded_lock_);
        EncodedFrame& encoded = encoded_[source];
        ++encoded.count;
        encoded.width = frame.width;
        encoded.height = frame.height;
        encoded.type = frame.type;
        encoded.pixels.assign(
            frame.yBuffer, frame.yBuffer + static_cast<std::size_t>(frame.yStride) * frame.height);
    }
    // Called after encoded_lock_ is released, so the listener can use last_encoded() without
    // deadlock. The observer lock is still held shared, so the listener must not call
    // set_observer().
    encoded_listener_(source, frame);
}

// Returns a copy, so later frames do not change it. A source that has encoded nothing gives a
// default EncodedFrame and adds no map entry.
EncodedFrame FrameSink::last_encoded(media::VIDEO_SOURCE_TYPE source) const {
    std::lock_guard guard(encoded_lock_);
    const auto found = encoded_.find(source);
    return found == encoded_.end() ? EncodedFrame{} : found->second;
}

}  // namespace vidoz::standin
