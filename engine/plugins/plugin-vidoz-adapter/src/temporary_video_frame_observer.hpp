#pragma once
// The engine's video frame observer: it asks the SDK for read-write frames after capture and
// before rendering, in the pixel format of the launch parameters, and hands every captured frame
// (named by its source) and every remote frame (named by its user) to the frame store's channel
// of that name. While its read-write flag is on, the command hub processes each frame in place
// first. The names travel encoded: the five capture names are encoded once for the process, a
// remote user's name once per video thread and user (kept from the thread's last frame), so the
// frame path encodes nothing per frame, shares nothing and takes no lock; the frame store finds
// the channel by these bytes without decoding them.

#include <atomic>
#include <cstdint>
#include <span>

#include "proto_google_orrin/generic_shared/defined_ident/proto_shared_memory_ident.msg.hpp"
#include "vidoz_sdk/vidoz_media_engine.hpp"

namespace vidoz_adapter {

class VidozRtcEngine;

using ProtoSharedMemoryIdent = ::vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::ProtoSharedMemoryIdent;

class TemporaryVideoFrameObserver final : public vidoz::media::IVideoFrameObserver {
  public:
    TemporaryVideoFrameObserver(VidozRtcEngine* engine, bool read_write)
        : m_engine(engine), m_read_write(read_write) {}

    void set_read_write(bool read_write) { m_read_write = read_write; }

    bool onCaptureVideoFrame(vidoz::media::VIDEO_SOURCE_TYPE sourceType,
                             vidoz::media::base::VideoFrame& videoFrame) override;
    bool onPreEncodeVideoFrame(vidoz::media::VIDEO_SOURCE_TYPE sourceType,
                               vidoz::media::base::VideoFrame& videoFrame) override;
    bool onMediaPlayerVideoFrame(vidoz::media::base::VideoFrame& videoFrame,
                                 int mediaPlayerId) override;
    bool onRenderVideoFrame(const char* channelId, vidoz::uid_t remoteUid,
                            vidoz::media::base::VideoFrame& videoFrame) override;
    bool onTranscodedVideoFrame(vidoz::media::base::VideoFrame& videoFrame) override;
    VIDEO_FRAME_PROCESS_MODE getVideoFrameProcessMode() override;
    vidoz::media::base::VIDEO_PIXEL_FORMAT getVideoFormatPreference() override;
    bool getRotationApplied() override;
    bool getMirrorApplied() override;
    std::uint32_t getObservedFramePosition() override;
    bool isExternal() override;

    // The channel of a captured frame: its source (types 0 to 3 give VidozCameraOne to
    // VidozScreenTwo, any other VidozDeviceOther); of a remote frame: its user.
    static ProtoSharedMemoryIdent capture_ident(vidoz::media::VIDEO_SOURCE_TYPE source);
    static ProtoSharedMemoryIdent remote_user_ident(vidoz::uid_t user);
    // Their encodings, as the frame path hands them on.
    static std::span<const std::uint8_t> capture_ident_bytes(
        vidoz::media::VIDEO_SOURCE_TYPE source);
    static std::span<const std::uint8_t> remote_user_ident_bytes(vidoz::uid_t user);

    // Processes the frame in place when the flag is on, then writes it into the channel of the
    // encoded ident, both through the target plug-ins' proxy stubs; failures are logged through
    // the throttled error log and the frame goes on unchanged.
    void write_to_memory(std::span<const std::uint8_t> ident,
                         vidoz::media::base::VideoFrame& frame) const;

  private:
    // The engine whose frames these are.
    VidozRtcEngine* m_engine;
    std::atomic<bool> m_read_write;
};

}  // namespace vidoz_adapter
