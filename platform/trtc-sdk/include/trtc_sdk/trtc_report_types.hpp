#pragma once
// The records and values that the cloud's room reports carry: qualities, statistics, speed
// tests, volumes, media devices and the playback states of remote streams.

#include <cstdint>

#include "trtc_sdk/trtc_types.hpp"

namespace trtc {

enum TRTCQuality : std::int32_t {
    TRTCQuality_Unknown = 0,
    TRTCQuality_Excellent = 1,
    TRTCQuality_Good = 2,
    TRTCQuality_Poor = 3,
    TRTCQuality_Bad = 4,
    TRTCQuality_Vbad = 5,
    TRTCQuality_Down = 6,
};

enum TRTCAVStatusType : std::int32_t {
    TRTCAVStatusStopped = 0,
    TRTCAVStatusPlaying = 1,
    TRTCAVStatusLoading = 2,
};

enum TRTCAVStatusChangeReason : std::int32_t {
    TRTCAVStatusChangeReasonInternal = 0,
    TRTCAVStatusChangeReasonBufferingBegin = 1,
    TRTCAVStatusChangeReasonBufferingEnd = 2,
    TRTCAVStatusChangeReasonLocalStarted = 3,
    TRTCAVStatusChangeReasonLocalStopped = 4,
    TRTCAVStatusChangeReasonRemoteStarted = 5,
    TRTCAVStatusChangeReasonRemoteStopped = 6,
};

enum TXMediaDeviceType : std::int32_t {
    TXMediaDeviceTypeUnknown = -1,
    TXMediaDeviceTypeMic = 0,
    TXMediaDeviceTypeSpeaker = 1,
    TXMediaDeviceTypeCamera = 2,
};

enum TXMediaDeviceState : std::int32_t {
    TXMediaDeviceStateAdd = 0,
    TXMediaDeviceStateRemove = 1,
    TXMediaDeviceStateActive = 2,
    TXMediaDefaultDeviceChanged = 3,
};

// One user's network quality; the local user's id is empty or null.
struct TRTCQualityInfo {
    const char* userId = nullptr;
    TRTCQuality quality = TRTCQuality_Unknown;
};

// One user's volume (0 to 100) and whether voice is detected.
struct TRTCVolumeInfo {
    const char* userId = nullptr;
    std::uint32_t volume = 0;
    std::int32_t vad = 0;
};

struct TRTCLocalStatistics {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t frameRate = 0;
    std::uint32_t videoBitrate = 0;
    std::uint32_t audioSampleRate = 0;
    std::uint32_t audioBitrate = 0;
    TRTCVideoStreamType streamType = TRTCVideoStreamTypeBig;
    std::uint32_t audioCaptureState = 0;
};

struct TRTCRemoteStatistics {
    const char* userId = nullptr;
    std::uint32_t audioPacketLoss = 0;
    std::uint32_t videoPacketLoss = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t frameRate = 0;
    std::uint32_t videoBitrate = 0;
    std::uint32_t audioSampleRate = 0;
    std::uint32_t audioBitrate = 0;
    std::uint32_t jitterBufferDelay = 0;
    std::uint32_t point2PointDelay = 0;
    std::uint32_t audioTotalBlockTime = 0;
    std::uint32_t audioBlockRate = 0;
    std::uint32_t videoTotalBlockTime = 0;
    std::uint32_t videoBlockRate = 0;
    std::uint32_t finalLoss = 0;
    std::uint32_t remoteNetworkUplinkLoss = 0;
    std::uint32_t remoteNetworkRTT = 0;
    TRTCVideoStreamType streamType = TRTCVideoStreamTypeBig;
};

// The periodic statistics: the arrays stay valid for the report's call only.
struct TRTCStatistics {
    std::uint32_t appCpu = 0;
    std::uint32_t systemCpu = 0;
    std::uint32_t upLoss = 0;
    std::uint32_t downLoss = 0;
    std::uint32_t rtt = 0;
    std::uint32_t gatewayRtt = 0;
    std::uint64_t sentBytes = 0;
    std::uint64_t receivedBytes = 0;
    TRTCLocalStatistics* localStatisticsArray = nullptr;
    std::uint32_t localStatisticsArraySize = 0;
    TRTCRemoteStatistics* remoteStatisticsArray = nullptr;
    std::uint32_t remoteStatisticsArraySize = 0;
};

struct TRTCSpeedTestResult {
    bool success = false;
    const char* errMsg = nullptr;
    const char* ip = nullptr;
    TRTCQuality quality = TRTCQuality_Unknown;
    float upLostRate = 0;
    float downLostRate = 0;
    std::int32_t rtt = 0;
    std::int32_t availableUpBandwidth = 0;
    std::int32_t availableDownBandwidth = 0;
};

}  // namespace trtc
