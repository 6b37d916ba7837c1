// Custom capture of a cloud: the switch per stream, the timestamps and the frames sent.

#include <fmt/format.h>

#include <chrono>

#include "cloud_instance.hpp"
#include "custom_frame_record.hpp"

namespace trtc::standin {

void CloudInstance::enableCustomVideoCapture(TRTCVideoStreamType streamType, bool enable) {
    log(fmt::format("enableCustomVideoCapture stream: {}, enable: {}", static_cast<int>(streamType),
                    enable));
    std::lock_guard guard(lock_);
    if (enable)
        custom_streams_.insert(streamType);
    else
        custom_streams_.erase(streamType);
}

std::uint64_t CloudInstance::generateCustomPTS() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void CloudInstance::sendCustomVideoData(TRTCVideoStreamType streamType, TRTCVideoFrame* frame) {
    ITRTCVideoRenderCallback* render = nullptr;
    {
        std::lock_guard guard(lock_);
        if (!custom_streams_.contains(streamType)) {
            log(fmt::format("sendCustomVideoData refused: stream {} not enabled",
                            static_cast<int>(streamType)));
            return;
        }
        render = local_render_;
    }
    const bool usable =
        frame && frame->data &&
        (frame->videoFormat == TRTCVideoPixelFormat_BGRA32 ||
         frame->videoFormat == TRTCVideoPixelFormat_RGBA32) &&
        frame->bufferType == TRTCVideoBufferType_Buffer &&
        std::uint64_t{frame->length} >= std::uint64_t{frame->width} * frame->height * 4;
    if (!usable) {
        log("sendCustomVideoData refused: not a plain BGRA32 or RGBA32 frame of its size");
        return;
    }
    CustomFrameRecord& record = CustomFrameRecord::instance();
    record.add({number_, streamType, frame->width, frame->height, frame->timestamp,
                std::vector<char>(frame->data, frame->data + frame->length)});
    if (render && streamType == TRTCVideoStreamTypeBig && record.loopback)
        render->onRenderVideoFrame("", streamType, frame);
}

}  // namespace trtc::standin
