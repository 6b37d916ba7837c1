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
    // Terminated text of fewer than MAX_DEVICE_ID_LENGTH bytes; null takes the current camera.
    const char* deviceId = nullptr;
    VideoFormat format;
    bool followEncodeDimensionRatio = true;
};

struct RtcStats {
    std::uint32_t duration = 0;
    std::uint32_t userCount = 0;
};

}  // namespace vidoz::rtc
