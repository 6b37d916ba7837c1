/*
 * Carries plain data between the application and the engine, with no methods of its own. The
 * configuration structs travel inwards as const references to calls such as initialize,
 * joinChannel and setVideoEncoderConfiguration; the statistics, states and reasons travel outwards
 * through callbacks. Member initializers supply the defaults, so a caller changes just what it
 * needs, and Optional members also tell "not given" from false or 0. Text is held as raw pointers:
 * copying a struct copies the pointer and not the characters. The enums fix a 32-bit signed
 * underlying type, so they can hold a number that has no named member.
 */
#pragma once
// The channel types of the engine: the engine context, channel media options whose every member
// may stay unset, the connection of an additional channel, leave options, camera capture and
// video encoder configurations.

#include "vidoz_sdk/vidoz_base.hpp"
#include "vidoz_sdk/vidoz_media_engine.hpp"

namespace vidoz::rtc {

// A declaration is enough here because RtcEngineContext holds just a pointer to the handler; code
// that calls the handler needs its full definition.
class IRtcEngineEventHandler;

enum CHANNEL_PROFILE_TYPE : std::int32_t {
    CHANNEL_PROFILE_COMMUNICATION = 0,
    CHANNEL_PROFILE_LIVE_BROADCASTING = 1,
};

// Numbering starts at 1, so a zeroed value is neither role.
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
    // Called on the engine's event thread, so the handler has to outlive the engine's callbacks;
    // release(true) returning is the point after which none arrive.
    IRtcEngineEventHandler* eventHandler = nullptr;
    // Borrowed text that must stay valid at least until initialize returns.
    const char* appId = nullptr;
    CHANNEL_PROFILE_TYPE channelProfile = CHANNEL_PROFILE_LIVE_BROADCASTING;
    std::int32_t audioScenario = 0;
    std::uint32_t areaCode = 0xFFFFFFFFu;
    LogConfig logConfig;
    // Optional because 0 is an ordinary number here; unset is the way to express no choice.
    Optional<std::int32_t> threadPriority;
    bool useExternalEglContext = false;
    bool domainLimit = false;
    bool autoRegisterVidozExtensions = true;
};

// Used both for joining and for later updates. Each member has an unset state beside its values:
// publishCameraTrack set to false is an explicit request, while an unset one says nothing about
// the camera.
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
    // One setting for the channel; setRemoteVideoStreamType chooses for a single remote user.
    Optional<VIDEO_STREAM_TYPE> defaultVideoStreamType;
    Optional<CHANNEL_PROFILE_TYPE> channelProfile;
    Optional<std::int32_t> audioDelayMs;
    Optional<std::int32_t> mediaPlayerAudioDelayMs;
    // Read during the call only.
    Optional<const char*> token;
    Optional<bool> enableBuiltInMediaEncryption;
    Optional<bool> publishRhythmPlayerTrack;
    Optional<bool> isInteractiveAudience;
    // Signed, while createCustomVideoTrack signals failure with 4294967295. That value converted
    // to 32 signed bits becomes -1, so check the result before storing it here.
    Optional<std::int32_t> customVideoTrackId;
    Optional<bool> isAudioFilterable;
};

// Channel name and local user id together name one connection in the Ex calls. Compare the names
// as text: two equal names may sit at different addresses.
struct RtcConnection {
    const char* channelId = nullptr;
    uid_t localUid = 0;
};

// A default object stops all three on leaving; a caller that wants music or effects to play on
// must clear the matching flag.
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
    // Not Optional, unlike its neighbours: a configuration that sets just the device still asks
    // for 640x360 at 15 frames a second, not for the camera's current format.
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

// Zero is automatic and off is 2, so a bool can't be cast to this type: false would give AUTO
// instead of DISABLED.
enum VIDEO_MIRROR_MODE_TYPE : std::int32_t {
    VIDEO_MIRROR_MODE_AUTO = 0,
    VIDEO_MIRROR_MODE_ENABLED = 1,
    VIDEO_MIRROR_MODE_DISABLED = 2,
};

// The values are the angles in degrees, so 270 converts to int without a table; other angles have
// no member.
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
    // Reachable through setDualStreamMode alone, since enableDualStreamMode maps its bool to 1 or
    // 0.
    AUTO_SIMULCAST_STREAM = -1,
    DISABLE_SIMULCAST_STREAM = 0,
    ENABLE_SIMULCAST_STREAM = 1,
};

// The low-quality stream's size, bit rate (kbit/s) and frame rate; zeros leave each to the engine.
struct SimulcastStreamConfig {
    // Overrides the 960x540 that VideoDimensions starts with. A default object therefore asks for
    // 160x90, 65 kbit/s and 5 frames a second; leaving the choice to the engine takes explicit
    // zeros.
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
    // Starts at 960x540, which differs from the 640x360 default of VideoFormat, so set both when
    // capture and encoding should match.
    VideoDimensions dimensions;
    int frameRate = 15;
    int bitrate = 0;
    int minBitrate = -1;
    ORIENTATION_MODE orientationMode = ORIENTATION_MODE_ADAPTIVE;
    DEGRADATION_PREFERENCE degradationPreference = MAINTAIN_QUALITY;
    VIDEO_MIRROR_MODE_TYPE mirrorMode = VIDEO_MIRROR_MODE_AUTO;
    AdvanceOptions advanceOptions;
};

// The states and reasons that the engine's callbacks report; a callback may report values
// beyond the members named here.
enum STREAM_SUBSCRIBE_STATE : std::int32_t {
    SUB_STATE_IDLE = 0,
    SUB_STATE_NO_SUBSCRIBED = 1,
    SUB_STATE_SUBSCRIBING = 2,
    SUB_STATE_SUBSCRIBED = 3,
};
enum LOCAL_VIDEO_STREAM_STATE : std::int32_t {
    LOCAL_VIDEO_STREAM_STATE_STOPPED = 0,
    LOCAL_VIDEO_STREAM_STATE_CAPTURING = 1,
    LOCAL_VIDEO_STREAM_STATE_ENCODING = 2,
    LOCAL_VIDEO_STREAM_STATE_FAILED = 3,
};
enum LOCAL_VIDEO_STREAM_REASON : std::int32_t {
    LOCAL_VIDEO_STREAM_REASON_OK = 0,
    LOCAL_VIDEO_STREAM_REASON_FAILURE = 1,
};
// Numbers don't carry over from the local states: 2 is encoding there and decoding here, and 3 is
// failed there but frozen here. The audio states differ in the same way.
enum REMOTE_VIDEO_STATE : std::int32_t {
    REMOTE_VIDEO_STATE_STOPPED = 0,
    REMOTE_VIDEO_STATE_STARTING = 1,
    REMOTE_VIDEO_STATE_DECODING = 2,
    REMOTE_VIDEO_STATE_FROZEN = 3,
    REMOTE_VIDEO_STATE_FAILED = 4,
};
// The numbers have gaps (2 to 4), so a switch needs a default branch and a table can't be indexed
// by the member count.
enum REMOTE_VIDEO_STATE_REASON : std::int32_t {
    REMOTE_VIDEO_STATE_REASON_INTERNAL = 0,
    REMOTE_VIDEO_STATE_REASON_NETWORK_CONGESTION = 1,
    REMOTE_VIDEO_STATE_REASON_REMOTE_MUTED = 5,
    REMOTE_VIDEO_STATE_REASON_REMOTE_UNMUTED = 6,
};
enum LOCAL_AUDIO_STREAM_STATE : std::int32_t {
    LOCAL_AUDIO_STREAM_STATE_STOPPED = 0,
    LOCAL_AUDIO_STREAM_STATE_RECORDING = 1,
    LOCAL_AUDIO_STREAM_STATE_ENCODING = 2,
    LOCAL_AUDIO_STREAM_STATE_FAILED = 3,
};
enum LOCAL_AUDIO_STREAM_REASON : std::int32_t {
    LOCAL_AUDIO_STREAM_REASON_OK = 0,
    LOCAL_AUDIO_STREAM_REASON_FAILURE = 1,
};
enum REMOTE_AUDIO_STATE : std::int32_t {
    REMOTE_AUDIO_STATE_STOPPED = 0,
    REMOTE_AUDIO_STATE_STARTING = 1,
    REMOTE_AUDIO_STATE_DECODING = 2,
    REMOTE_AUDIO_STATE_FROZEN = 3,
    REMOTE_AUDIO_STATE_FAILED = 4,
};
enum REMOTE_AUDIO_STATE_REASON : std::int32_t {
    REMOTE_AUDIO_REASON_INTERNAL = 0,
    REMOTE_AUDIO_REASON_NETWORK_CONGESTION = 1,
};
enum AUDIO_MIXING_STATE_TYPE : std::int32_t {
    AUDIO_MIXING_STATE_PLAYING = 710,
    AUDIO_MIXING_STATE_PAUSED = 711,
    AUDIO_MIXING_STATE_STOPPED = 713,
    AUDIO_MIXING_STATE_FAILED = 714,
};
enum AUDIO_MIXING_REASON_TYPE : std::int32_t {
    AUDIO_MIXING_REASON_OK = 0,
    AUDIO_MIXING_REASON_CAN_NOT_OPEN = 701,
    AUDIO_MIXING_REASON_ALL_LOOPS_COMPLETED = 723,
};
// Starts at 1, so a zero-initialized variable holds no named state.
enum CONNECTION_STATE_TYPE : std::int32_t {
    CONNECTION_STATE_DISCONNECTED = 1,
    CONNECTION_STATE_CONNECTING = 2,
    CONNECTION_STATE_CONNECTED = 3,
    CONNECTION_STATE_RECONNECTING = 4,
    CONNECTION_STATE_FAILED = 5,
};
enum CONNECTION_CHANGED_REASON_TYPE : std::int32_t {
    CONNECTION_CHANGED_CONNECTING = 0,
    CONNECTION_CHANGED_JOIN_SUCCESS = 1,
    CONNECTION_CHANGED_JOIN_FAILED = 4,
    CONNECTION_CHANGED_REJECTED_BY_SERVER = 10,
    CONNECTION_CHANGED_SAME_UID_LOGIN = 19,
};
enum PERMISSION_TYPE : std::int32_t { RECORD_AUDIO = 0, CAMERA = 1, SCREEN_CAPTURE = 2 };
enum USER_OFFLINE_REASON_TYPE : std::int32_t {
    USER_OFFLINE_QUIT = 0,
    USER_OFFLINE_DROPPED = 1,
    USER_OFFLINE_BECOME_AUDIENCE = 2,
};

// The call statistics of a channel, in the order the engine reports them.
struct RtcStats {
    std::uint32_t duration = 0;
    // Unsigned 32-bit counters: adding two of them wraps modulo 4294967296, so widen to 64 bits
    // before summing.
    std::uint32_t txBytes = 0;
    std::uint32_t rxBytes = 0;
    std::uint32_t txAudioBytes = 0;
    std::uint32_t txVideoBytes = 0;
    std::uint32_t rxAudioBytes = 0;
    std::uint32_t rxVideoBytes = 0;
    std::uint16_t txKBitRate = 0;
    std::uint16_t rxKBitRate = 0;
    // From here the received rate precedes the sent one, the reverse of the byte counters and the
    // totals above. Positional initialization would swap them without a compile error.
    std::uint16_t rxAudioKBitRate = 0;
    std::uint16_t txAudioKBitRate = 0;
    std::uint16_t rxVideoKBitRate = 0;
    std::uint16_t txVideoKBitRate = 0;
    std::uint16_t lastmileDelay = 0;
    std::uint32_t userCount = 0;
    double cpuAppUsage = 0;
    double cpuTotalUsage = 0;
    int gatewayRtt = 0;
    double memoryAppUsageRatio = 0;
    double memoryTotalUsageRatio = 0;
    int memoryAppUsageInKbytes = 0;
    int connectTimeMs = 0;
    int firstAudioPacketDuration = 0;
    int firstVideoPacketDuration = 0;
    int firstVideoKeyFramePacketDuration = 0;
    int packetsBeforeFirstKeyFramePacket = 0;
    int firstAudioPacketDurationAfterUnmute = 0;
    int firstVideoPacketDurationAfterUnmute = 0;
    int firstVideoKeyFramePacketDurationAfterUnmute = 0;
    int firstVideoKeyFrameDecodedDurationAfterUnmute = 0;
    int firstVideoKeyFrameRenderedDurationAfterUnmute = 0;
    int txPacketLossRate = 0;
    int rxPacketLossRate = 0;
};

// One speaker of a volume indication; uid 0 is the local user.
struct AudioVolumeInfo {
    uid_t uid = 0;
    unsigned int volume = 0;
    unsigned int vad = 0;
    double voicePitch = 0;
};

struct RemoteAudioStats {
    uid_t uid = 0;
    int quality = 0;
    int networkTransportDelay = 0;
    int jitterBufferDelay = 0;
    int audioLossRate = 0;
    int numChannels = 0;
    int receivedSampleRate = 0;
    int receivedBitrate = 0;
    int totalFrozenTime = 0;
    int frozenRate = 0;
    int mosValue = 0;
    int totalActiveTime = 0;
    int publishDuration = 0;
    int qoeQuality = 0;
    int qualityChangedReason = 0;
};

// The order differs from RemoteAudioStats, where mosValue comes before totalActiveTime; here it
// follows publishDuration. Fill by name.
struct RemoteVideoStats {
    uid_t uid = 0;
    int delay = 0;
    int width = 0;
    int height = 0;
    int receivedBitrate = 0;
    int decoderOutputFrameRate = 0;
    int rendererOutputFrameRate = 0;
    int frameLossRate = 0;
    int packetLossRate = 0;
    // HIGH is also the initial value, so it proves nothing until a report has filled the struct.
    VIDEO_STREAM_TYPE rxStreamType = VIDEO_STREAM_HIGH;
    int totalFrozenTime = 0;
    int frozenRate = 0;
    int avSyncTimeMs = 0;
    int totalActiveTime = 0;
    int publishDuration = 0;
    int mosValue = 0;
    unsigned int rxVideoBytes = 0;
};

}  // namespace vidoz::rtc
