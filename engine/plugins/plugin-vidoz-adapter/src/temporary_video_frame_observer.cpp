#include "temporary_video_frame_observer.hpp"

#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

// Frames are accepted unchanged; their way into shared memory is the frame channel's business.
bool TemporaryVideoFrameObserver::onCaptureVideoFrame(vidoz::media::VIDEO_SOURCE_TYPE,
                                                      vidoz::media::base::VideoFrame&) {
    return true;
}

bool TemporaryVideoFrameObserver::onRenderVideoFrame(const char*, vidoz::uid_t,
                                                     vidoz::media::base::VideoFrame&) {
    return true;
}

vidoz::media::IVideoFrameObserver::VIDEO_FRAME_PROCESS_MODE
TemporaryVideoFrameObserver::getVideoFrameProcessMode() {
    return m_read_write ? PROCESS_MODE_READ_WRITE : PROCESS_MODE_READ_ONLY;
}

vidoz::media::base::VIDEO_PIXEL_FORMAT TemporaryVideoFrameObserver::getVideoFormatPreference() {
    return VidozRtcEngine::c_13_convert_to_engine_format();
}

std::uint32_t TemporaryVideoFrameObserver::getObservedFramePosition() {
    return POSITION_POST_CAPTURER | POSITION_PRE_RENDERER;
}

}  // namespace vidoz_adapter
