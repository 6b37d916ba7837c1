#pragma once
// The engine's video frame observer: it asks for frames after capture and before rendering in
// the pixel format of the launch parameters, read-only or read-write as its flag says.

#include <atomic>

#include "vidoz_sdk/vidoz_media_engine.hpp"

namespace vidoz_adapter {

class VidozRtcEngine;

class TemporaryVideoFrameObserver final : public vidoz::media::IVideoFrameObserver {
  public:
    TemporaryVideoFrameObserver(VidozRtcEngine* engine, bool read_write)
        : m_engine(engine), m_read_write(read_write) {}

    void set_read_write(bool read_write) { m_read_write = read_write; }

    bool onCaptureVideoFrame(vidoz::media::VIDEO_SOURCE_TYPE sourceType,
                             vidoz::media::base::VideoFrame& videoFrame) override;
    bool onRenderVideoFrame(const char* channelId, vidoz::uid_t remoteUid,
                            vidoz::media::base::VideoFrame& videoFrame) override;
    VIDEO_FRAME_PROCESS_MODE getVideoFrameProcessMode() override;
    vidoz::media::base::VIDEO_PIXEL_FORMAT getVideoFormatPreference() override;
    std::uint32_t getObservedFramePosition() override;

  private:
    // The engine whose frames these are.
    VidozRtcEngine* m_engine;
    std::atomic<bool> m_read_write;
};

}  // namespace vidoz_adapter
