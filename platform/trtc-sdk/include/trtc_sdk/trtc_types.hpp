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
struct TRTCParams {
    std::uint32_t sdkAppId = 0;
    const char* userId = nullptr;
    const char* userSig = nullptr;
    std::uint32_t roomId = 0;
    const char* strRoomId = nullptr;
    TRTCRoleType role = TRTCRoleAnchor;
    const char* privateMapKey = nullptr;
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

struct V2TXLiveSocks5ProxyConfig {
    bool supportHttps = true;
    bool supportTcp = true;
    bool supportUdp = true;
};

// Results reported through onEnterRoom, onSwitchRole and onSwitchRoom.
inline constexpr std::int32_t ERR_ALREADY_IN_ROOM = -3301;
inline constexpr std::int32_t ERR_NOT_IN_ROOM = -3302;
inline constexpr std::int32_t ERR_ENTER_ROOM_PARAM_NULL = -3316;
inline constexpr std::int32_t ERR_SDK_APPID_INVALID = -3317;
inline constexpr std::int32_t ERR_ROOM_ID_INVALID = -3318;
inline constexpr std::int32_t ERR_USER_ID_INVALID = -3319;
inline constexpr std::int32_t ERR_USER_SIG_INVALID = -3320;

}  // namespace trtc
