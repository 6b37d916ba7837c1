#pragma once
// The channel types of the engine: the engine context, channel media options whose every member
// may stay unset, the connection of an additional channel, leave options, camera capture and
// video encoder configurations.

#include "vidoz_sdk/vidoz_base.hpp"
#include "vidoz_sdk/vidoz_media_engine.hpp"

namespace vidoz::rtc {

class IRtcEngineEventHandler;

enum CHANNEL_PROFILE_TYPE : std::int32_t {
    CHANNEL_PROFILE_COMMUNICATION = 0,
    CHANNEL_PROFILE_LIVE_BROADCASTING = 1,
};

enum CLIENT_ROLE_TYPE : std::int32_t { CLIENT_ROLE_BROADCASTER = 1, CLIENT_ROLE_AUDIENCE = 2 };

enum AUDIENCE_LATENCY_LEVEL_TYPE : std::int32_t {
    AUDIENCE_LATENCY_LEVEL_LOW_LATENCY = 1,
    AUDIENCE_LATENCY_LEVEL_ULTRA_LOW_LATENCY = 2,
};

enum VIDEO_STREAM_TYPE : std::int32_t {
    VIDEO_STREAM_HIGH = 0,
    VIDEO_STREAM_LOW = 1,
    VIDEO_STREAM_LAYER_1 = 4,
    VIDEO_STREAM_LAYER_6 = 9,
};

enum LOG_LEVEL : std::int32_t { LOG_LEVEL_NONE = 0, LOG_LEVEL_INFO = 1, LOG_LEVEL_WARN = 2 };

struct LogConfig {
    const char* filePath = nullptr;
    std::uint32_t fileSizeInKB = 2048;
    LOG_LEVEL level = LOG_LEVEL_INFO;
};

struct RtcEngineContext {
    IRtcEngineEventHandler* eventHandler = nullptr;
    const char* appId = nullptr;
    CHANNEL_PROFILE_TYPE channelProfile = CHANNEL_PROFILE_LIVE_BROADCASTING;
    std::int32_t audioScenario = 0;
    std::uint32_t areaCode = 0xFFFFFFFFu;
    LogConfig logConfig;
    Optional<std::int32_t> threadPriority;
    bool useExternalEglContext = false;
    bool domainLimit = false;
    bool autoRegisterVidozExtensions = true;
};

struct ChannelMediaOptions {
    Optional<bool> publishCameraTrack;
    Optional<bool> publishSecondaryCameraTrack;
    Optional<bool> publishMicrophoneTrack;
    Optional<bool> publishScreenTrack;
    Optional<bool> publishSecondaryScreenTrack;
    Optional<bool> publishCustomAudioTrack;
    Optional<bool> publishCustomVideoTrack;
    Optional<bool> publishEncodedVideoTrack;
    Optional<bool> publishMediaPlayerAudioTrack;
    Optional<bool> publishMediaPlayerVideoTrack;
    Optional<bool> publishTranscodedVideoTrack;
    Optional<bool> autoSubscribeAudio;
    Optional<bool> autoSubscribeVideo;
    Optional<bool> enableAudioRecordingOrPlayout;
    Optional<std::int32_t> publishMediaPlayerId;
    Optional<CLIENT_ROLE_TYPE> clientRoleType;
    Optional<AUDIENCE_LATENCY_LEVEL_TYPE> audienceLatencyLevel;
    Optional<VIDEO_STREAM_TYPE> defaultVideoStreamType;
    Optional<CHANNEL_PROFILE_TYPE> channelProfile;
    Optional<std::int32_t> audioDelayMs;
    Optional<std::int32_t> mediaPlayerAudioDelayMs;
    // Read during the call only.
    Optional<const char*> token;
    Optional<bool> enableBuiltInMediaEncryption;
    Optional<bool> publishRhythmPlayerTrack;
    Optional<bool> isInteractiveAudience;
    Optional<std::int32_t> customVideoTrackId;
    Optional<bool> isAudioFilterable;
};

struct RtcConnection {
    const char* channelId = nullptr;
    uid_t localUid = 0;
};

struct LeaveChannelOptions {
    bool stopAudioMixing = true;
    bool stopAllEffect = true;
    bool stopMicrophoneRecording = true;
};

struct VideoFormat {
    int width = 640;
    int height = 360;
    int fps = 15;
};

struct CameraCapturerConfiguration {
    // Terminated text of fewer than MAX_DEVICE_ID_LENGTH bytes; unset or empty takes the current
    // camera.
    Optional<const char*> deviceId;
    VideoFormat format;
    Optional<bool> followEncodeDimensionRatio;
};

enum VIDEO_CODEC_TYPE : std::int32_t {
    VIDEO_CODEC_NONE = 0,
    VIDEO_CODEC_VP8 = 1,
    VIDEO_CODEC_H264 = 2,
    VIDEO_CODEC_H265 = 3,
    VIDEO_CODEC_GENERIC = 6,
    VIDEO_CODEC_GENERIC_H264 = 7,
    VIDEO_CODEC_AV1 = 12,
    VIDEO_CODEC_VP9 = 13,
    VIDEO_CODEC_GENERIC_JPEG = 20,
};

enum ORIENTATION_MODE : std::int32_t {
    ORIENTATION_MODE_ADAPTIVE = 0,
    ORIENTATION_MODE_FIXED_LANDSCAPE = 1,
    ORIENTATION_MODE_FIXED_PORTRAIT = 2,
};

enum DEGRADATION_PREFERENCE : std::int32_t {
    MAINTAIN_QUALITY = 0,
    MAINTAIN_FRAMERATE = 1,
    MAINTAIN_BALANCED = 2,
    MAINTAIN_RESOLUTION = 3,
    DISABLED = 100,
};

enum VIDEO_MIRROR_MODE_TYPE : std::int32_t {
    VIDEO_MIRROR_MODE_AUTO = 0,
    VIDEO_MIRROR_MODE_ENABLED = 1,
    VIDEO_MIRROR_MODE_DISABLED = 2,
};

enum VIDEO_ORIENTATION : std::int32_t {
    VIDEO_ORIENTATION_0 = 0,
    VIDEO_ORIENTATION_90 = 90,
    VIDEO_ORIENTATION_180 = 180,
    VIDEO_ORIENTATION_270 = 270,
};

struct VideoDimensions {
    int width = 960;
    int height = 540;
};

// The low-quality stream beside the normal one: automatic (sent while a receiver asks for it),
// off or always on.
enum SIMULCAST_STREAM_MODE : std::int32_t {
    AUTO_SIMULCAST_STREAM = -1,
    DISABLE_SIMULCAST_STREAM = 0,
    ENABLE_SIMULCAST_STREAM = 1,
};

// The low-quality stream's size, bit rate (kbit/s) and frame rate; zeros leave each to the engine.
struct SimulcastStreamConfig {
    VideoDimensions dimensions{160, 90};
    int kBitrate = 65;
    int framerate = 5;
};

struct AdvanceOptions {
    // -1: chosen by the engine.
    std::int32_t encodingPreference = -1;
    std::int32_t compressionPreference = -1;
    bool encodeAlpha = false;
};

struct VideoEncoderConfiguration {
    VIDEO_CODEC_TYPE codecType = VIDEO_CODEC_NONE;
    VideoDimensions dimensions;
    int frameRate = 15;
    int bitrate = 0;
    int minBitrate = -1;
    ORIENTATION_MODE orientationMode = ORIENTATION_MODE_ADAPTIVE;
    DEGRADATION_PREFERENCE degradationPreference = MAINTAIN_QUALITY;
    VIDEO_MIRROR_MODE_TYPE mirrorMode = VIDEO_MIRROR_MODE_AUTO;
    AdvanceOptions advanceOptions;
};

struct RtcStats {
    std::uint32_t duration = 0;
    std::uint32_t userCount = 0;
};

}  // namespace vidoz::rtc
