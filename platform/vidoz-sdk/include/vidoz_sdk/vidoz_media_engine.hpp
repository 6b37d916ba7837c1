#pragma once
// The media engine: where a video frame observer is registered. The engine's capture threads
// hand each frame to the observer at the positions and in the pixel format it asks for.

#include "vidoz_sdk/vidoz_base.hpp"

namespace vidoz::media {

enum VIDEO_SOURCE_TYPE : std::int32_t {
    VIDEO_SOURCE_CAMERA_PRIMARY = 0,
    VIDEO_SOURCE_CAMERA_SECONDARY = 1,
    VIDEO_SOURCE_SCREEN_PRIMARY = 2,
    VIDEO_SOURCE_SCREEN_SECONDARY = 3,
    VIDEO_SOURCE_CUSTOM = 4,
    VIDEO_SOURCE_MEDIA_PLAYER = 5,
    VIDEO_SOURCE_RTC_IMAGE_PNG = 6,
    VIDEO_SOURCE_RTC_IMAGE_JPEG = 7,
    VIDEO_SOURCE_RTC_IMAGE_GIF = 8,
    VIDEO_SOURCE_REMOTE = 9,
    VIDEO_SOURCE_TRANSCODED = 10,
    VIDEO_SOURCE_CAMERA_THIRD = 11,
    VIDEO_SOURCE_CAMERA_FOURTH = 12,
    VIDEO_SOURCE_SCREEN_THIRD = 13,
    VIDEO_SOURCE_SCREEN_FOURTH = 14,
    VIDEO_SOURCE_SPEECH_DRIVEN = 15,
    VIDEO_SOURCE_UNKNOWN = 100,
};

namespace base {

enum VIDEO_PIXEL_FORMAT : std::int32_t {
    VIDEO_PIXEL_DEFAULT = 0,
    VIDEO_PIXEL_I420 = 1,
    VIDEO_PIXEL_BGRA = 2,
    VIDEO_PIXEL_RGBA = 4,
};

// One frame: packed pixels in yBuffer with yStride bytes a row for BGRA and RGBA.
struct VideoFrame {
    VIDEO_PIXEL_FORMAT type = VIDEO_PIXEL_DEFAULT;
    int width = 0;
    int height = 0;
    int yStride = 0;
    std::uint8_t* yBuffer = nullptr;
    int rotation = 0;
    std::int64_t renderTimeMs = 0;
};

struct ColorSpace {
    // 2 is "unspecified" for the first three; range 0 is "invalid".
    int primaries = 0;
    int transfer = 0;
    int matrix = 0;
    int range = 0;
};

// A frame the application pushes into a custom video track: packed pixels in buffer, stride
// pixels a row, height rows.
struct ExternalVideoFrame {
    enum VIDEO_BUFFER_TYPE : std::int32_t {
        VIDEO_BUFFER_RAW_DATA = 1,
        VIDEO_BUFFER_ARRAY = 2,
        VIDEO_BUFFER_TEXTURE = 3,
    };
    VIDEO_BUFFER_TYPE type = static_cast<VIDEO_BUFFER_TYPE>(0);
    VIDEO_PIXEL_FORMAT format = VIDEO_PIXEL_DEFAULT;
    void* buffer = nullptr;
    int stride = 0;
    int height = 0;
    int cropLeft = 0;
    int cropTop = 0;
    int cropRight = 0;
    int cropBottom = 0;
    int rotation = 0;
    std::int64_t timestamp = 0;
    ColorSpace colorSpace;
};

// The frame callbacks run on the engine's threads: capture frames on the source's capture
// thread, each remote user's frames on a render thread of that user. In read-write mode the
// observer works on the engine's own buffer: what it leaves there is what the engine encodes (a
// capture callback answering false drops the frame); in read-only mode it sees a copy.
class IVideoFrameObserver {
  public:
    enum VIDEO_FRAME_PROCESS_MODE { PROCESS_MODE_READ_ONLY = 0, PROCESS_MODE_READ_WRITE = 1 };

    virtual ~IVideoFrameObserver() = default;
    virtual bool onCaptureVideoFrame(VIDEO_SOURCE_TYPE sourceType, VideoFrame& videoFrame) = 0;
    virtual bool onPreEncodeVideoFrame(VIDEO_SOURCE_TYPE sourceType, VideoFrame& videoFrame) = 0;
    virtual bool onMediaPlayerVideoFrame(VideoFrame& videoFrame, int mediaPlayerId) = 0;
    virtual bool onRenderVideoFrame(const char* channelId, uid_t remoteUid,
                                    VideoFrame& videoFrame) = 0;
    virtual bool onTranscodedVideoFrame(VideoFrame& videoFrame) = 0;
    virtual VIDEO_FRAME_PROCESS_MODE getVideoFrameProcessMode() { return PROCESS_MODE_READ_ONLY; }
    virtual VIDEO_PIXEL_FORMAT getVideoFormatPreference() { return VIDEO_PIXEL_DEFAULT; }
    virtual bool getRotationApplied() { return false; }
    virtual bool getMirrorApplied() { return false; }
    // A mask of the positions below.
    virtual std::uint32_t getObservedFramePosition() { return POSITION_POST_CAPTURER; }
    virtual bool isExternal() { return true; }

    static constexpr std::uint32_t POSITION_POST_CAPTURER = 1;
    static constexpr std::uint32_t POSITION_PRE_RENDERER = 2;
    static constexpr std::uint32_t POSITION_PRE_ENCODER = 4;
};

}  // namespace base

using base::IVideoFrameObserver;

class IMediaEngine : public IInterface {
  public:
    // Replaces the observer (null removes it); frames being delivered finish first.
    virtual int registerVideoFrameObserver(IVideoFrameObserver* observer) = 0;
    // Hands a BGRA or RGBA frame (raw data or array buffer) to a custom video track of the
    // engine (0 is the engine's own one); the engine copies it before returning and shows it to
    // the observer as a capture frame of VIDEO_SOURCE_CUSTOM.
    virtual int pushVideoFrame(base::ExternalVideoFrame* frame, video_track_id_t videoTrackId) = 0;
};

}  // namespace vidoz::media
