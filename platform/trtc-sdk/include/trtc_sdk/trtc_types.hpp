#pragma once
// The values and records that the real-time cloud takes and reports: pixel formats, buffer
// kinds, roles, room entry parameters, one video frame and the proxy settings.

#include <cstdint>

namespace trtc {

enum TRTCVideoPixelFormat : std::int32_t {
    TRTCVideoPixelFormat_Unknown = 0,
    TRTCVideoPixelFormat_I420 = 1,
    TRTCVideoPixelFormat_Texture_2D = 2,
    TRTCVideoPixelFormat_BGRA32 = 3,
    TRTCVideoPixelFormat_RGBA32 = 5,
};

enum TRTCVideoBufferType : std::int32_t {
    TRTCVideoBufferType_Unknown = 0,
    TRTCVideoBufferType_Buffer = 1,
    TRTCVideoBufferType_Texture = 3,
};

enum TRTCVideoStreamType : std::int32_t {
    TRTCVideoStreamTypeBig = 0,
    TRTCVideoStreamTypeSmall = 1,
    TRTCVideoStreamTypeSub = 2,
};

// What a watermark's source data is: a file path, or BGRA32 or RGBA32 pixels.
enum TRTCWaterMarkSrcType : std::int32_t {
    TRTCWaterMarkSrcTypeFile = 0,
    TRTCWaterMarkSrcTypeBGRA32 = 1,
    TRTCWaterMarkSrcTypeRGBA32 = 2,
};

enum TRTCVideoRotation : std::int32_t {
    TRTCVideoRotation0 = 0,
    TRTCVideoRotation90 = 1,
    TRTCVideoRotation180 = 2,
    TRTCVideoRotation270 = 3,
};

enum TRTCRoleType : std::int32_t {
    TRTCRoleAnchor = 20,
    TRTCRoleAudience = 21,
};

enum TRTCAppScene : std::int32_t {
    TRTCAppSceneVideoCall = 0,
    TRTCAppSceneLIVE = 1,
    TRTCAppSceneAudioCall = 2,
    TRTCAppSceneVoiceChatRoom = 3,
};

enum TRTCLogLevel : std::int32_t {
    TRTCLogLevelVerbose = 0,
    TRTCLogLevelDebug = 1,
    TRTCLogLevelInfo = 2,
    TRTCLogLevelWarn = 3,
    TRTCLogLevelError = 4,
    TRTCLogLevelFatal = 5,
    TRTCLogLevelNone = 6,
};

// Room entry: a numeric room (roomId) or, when roomId is 0, a text room (strRoomId).
// Texts are optional (null) and belong to the caller.
struct TRTCParams {
    std::uint32_t sdkAppId = 0;
    const char* userId = nullptr;
    const char* userSig = nullptr;
    std::uint32_t roomId = 0;
    const char* strRoomId = nullptr;
    TRTCRoleType role = TRTCRoleAnchor;
    const char* streamId = nullptr;
    const char* userDefineRecordId = nullptr;
    const char* privateMapKey = nullptr;
    const char* businessInfo = nullptr;
};

struct TRTCSwitchRoomConfig {
    std::uint32_t roomId = 0;
    const char* strRoomId = nullptr;
    const char* userSig = nullptr;
    const char* privateMapKey = nullptr;
};

// One frame: 4 bytes per pixel, rows without gaps; `data` is valid during the callback only.
struct TRTCVideoFrame {
    TRTCVideoPixelFormat videoFormat = TRTCVideoPixelFormat_Unknown;
    TRTCVideoBufferType bufferType = TRTCVideoBufferType_Unknown;
    char* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t timestamp = 0;
    TRTCVideoRotation rotation = TRTCVideoRotation0;
};

// Publishing: where a stream goes, how it is encoded and how several users are mixed. Arrays
// and texts belong to the caller and need to stay valid during the call only.
enum TRTCPublishMode : std::int32_t {
    TRTCPublishModeUnknown = 0,
    TRTCPublishBigStreamToCdn = 1,
    TRTCPublishSubStreamToCdn = 2,
    TRTCPublishMixStreamToCdn = 3,
    TRTCPublishMixStreamToRoom = 4,
};

enum TRTCVideoFillMode : std::int32_t {
    TRTCVideoFillMode_Fill = 0,
    TRTCVideoFillMode_Fit = 1,
};

struct TRTCUser {
    const char* userId = nullptr;
    std::uint32_t intRoomId = 0;
    const char* strRoomId = nullptr;
};

struct TRTCPublishCdnUrl {
    const char* rtmpUrl = nullptr;
    bool isInternalLine = true;
};

struct TRTCPublishTarget {
    TRTCPublishMode mode = TRTCPublishModeUnknown;
    TRTCPublishCdnUrl* cdnUrlList = nullptr;
    std::uint32_t cdnUrlListSize = 0;
    TRTCUser* mixStreamIdentity = nullptr;
};

struct TRTCStreamEncoderParam {
    std::uint32_t videoEncodedWidth = 0;
    std::uint32_t videoEncodedHeight = 0;
    std::uint32_t videoEncodedFPS = 0;
    std::uint32_t videoEncodedGOP = 0;
    std::uint32_t videoEncodedKbps = 0;
    std::uint32_t audioEncodedSampleRate = 0;
    std::uint32_t audioEncodedChannelNum = 0;
    std::uint32_t audioEncodedKbps = 0;
    std::uint32_t audioEncodedCodecType = 0;
};

struct TRTCRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct TRTCVideoLayout {
    TRTCRect rect;
    std::int32_t zOrder = 0;
    TRTCVideoFillMode fillMode = TRTCVideoFillMode_Fill;
    std::uint32_t backgroundColor = 0;
    const char* placeHolderImage = nullptr;
    TRTCUser* fixedVideoUser = nullptr;
    TRTCVideoStreamType fixedVideoStreamType = TRTCVideoStreamTypeBig;
};

struct TRTCWatermark {
    const char* watermarkUrl = nullptr;
    TRTCRect rect;
    std::int32_t zOrder = 0;
};

struct TRTCStreamMixingConfig {
    std::uint32_t backgroundColor = 0;
    const char* backgroundImage = nullptr;
    TRTCVideoLayout* videoLayoutList = nullptr;
    std::uint32_t videoLayoutListSize = 0;
    TRTCUser* audioMixUserList = nullptr;
    std::uint32_t audioMixUserListSize = 0;
    TRTCWatermark* watermarkList = nullptr;
    std::uint32_t watermarkListSize = 0;
};

// Encoding of the camera or screen stream: a TRTC resolution number (114 is 1920 x 1080),
// landscape (0) or portrait (1), frames a second, bit rates in kbit/s.
struct TRTCVideoEncParam {
    std::int32_t videoResolution = 108;
    std::int32_t resMode = 0;
    std::uint32_t videoFps = 15;
    std::uint32_t videoBitrate = 900;
    std::uint32_t minVideoBitrate = 0;
    bool enableAdjustRes = false;
};

enum TRTCVideoMirrorType : std::int32_t {
    TRTCVideoMirrorType_Auto = 0,
    TRTCVideoMirrorType_Enable = 1,
    TRTCVideoMirrorType_Disable = 2,
};

// How a local or remote picture is drawn: turned, filled or fitted, mirrored.
struct TRTCRenderParams {
    TRTCVideoRotation rotation = TRTCVideoRotation0;
    TRTCVideoFillMode fillMode = TRTCVideoFillMode_Fit;
    TRTCVideoMirrorType mirrorType = TRTCVideoMirrorType_Auto;
};

enum TRTCAudioQuality : std::int32_t {
    TRTCAudioQualitySpeech = 1,
    TRTCAudioQualityDefault = 2,
    TRTCAudioQualityMusic = 3,
};

// Local recording: all audio (0), this user's (1) or the remote users' (2), into a file, in
// files of maxDurationPerFile ms each (0: one file).
enum TRTCAudioRecordingContent : std::int32_t {
    TRTCAudioRecordingContentAll = 0,
    TRTCAudioRecordingContentLocal = 1,
    TRTCAudioRecordingContentRemote = 2,
};

struct TRTCAudioRecordingParams {
    const char* filePath = nullptr;
    TRTCAudioRecordingContent recordingContent = TRTCAudioRecordingContentAll;
    std::int32_t maxDurationPerFile = 0;
};

// Screen sharing: what can be shared, with thumbnails and icons in BGRA (4 bytes a pixel), and
// how the chosen source is captured. Buffers belong to the cloud's source list.
enum TRTCScreenCaptureSourceType : std::int32_t {
    TRTCScreenCaptureSourceTypeUnknown = -1,
    TRTCScreenCaptureSourceTypeWindow = 0,
    TRTCScreenCaptureSourceTypeScreen = 1,
    TRTCScreenCaptureSourceTypeCustom = 2,
};

struct TXImageBuffer {
    const char* buffer = nullptr;
    std::uint32_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct TRTCScreenCaptureSourceInfo {
    TRTCScreenCaptureSourceType type = TRTCScreenCaptureSourceTypeUnknown;
    void* sourceId = nullptr;
    const char* sourceName = nullptr;
    TXImageBuffer thumbBGRA;
    TXImageBuffer iconBGRA;
    bool isMinimizeWindow = false;
    bool isMainScreen = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct TRTCScreenCaptureProperty {
    bool enableCaptureMouse = true;
    bool enableHighLight = true;
    bool enableHighPerformance = true;
    std::int32_t highLightColor = 0;
    std::int32_t highLightWidth = 0;
    bool enableCaptureChildWindow = false;
};

struct SIZE {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct V2TXLiveSocks5ProxyConfig {
    bool supportHttps = true;
    bool supportTcp = true;
    bool supportUdp = true;
};

// Results reported through onEnterRoom, onSwitchRole, onSwitchRoom and onError.
inline constexpr std::int32_t ERR_ALREADY_IN_ROOM = -3301;
inline constexpr std::int32_t ERR_NOT_IN_ROOM = -3302;
// No room service reachable in the room directory, or its connection failed.
inline constexpr std::int32_t ERR_ROOM_SERVICE_UNREACHABLE = -3308;
inline constexpr std::int32_t ERR_ENTER_ROOM_PARAM_NULL = -3316;
inline constexpr std::int32_t ERR_SDK_APPID_INVALID = -3317;
inline constexpr std::int32_t ERR_ROOM_ID_INVALID = -3318;
inline constexpr std::int32_t ERR_USER_ID_INVALID = -3319;
inline constexpr std::int32_t ERR_USER_SIG_INVALID = -3320;
inline constexpr std::int32_t ERR_PUBLISH_TARGET_INVALID = -3321;
inline constexpr std::int32_t ERR_PUBLISH_TASK_UNKNOWN = -3322;
// Screen sharing: a source that the list does not hold, or a start that cannot capture.
inline constexpr std::int32_t ERR_SCREEN_CAPTURE_START_FAIL = -1308;
// Music whose file is missing or no PCM WAV.
inline constexpr std::int32_t ERR_MUSIC_FILE_INVALID = -4001;
// A message to the room service that it refused (a bad video frame among them).
inline constexpr std::int32_t ERR_ROOM_MESSAGE_REFUSED = -3323;

}  // namespace trtc
