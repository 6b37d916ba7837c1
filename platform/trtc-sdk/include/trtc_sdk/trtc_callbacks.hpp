#pragma once
// The interfaces through which the cloud reports: room events, frames to render and local frames
// to process. The cloud calls them on its own threads, never after destroySubCloud returned.

#include <cstdint>

#include "trtc_sdk/trtc_report_types.hpp"
#include "trtc_sdk/trtc_types.hpp"

namespace trtc {

// Room reports, in the vendor's order; a report that a callback does not override does nothing.
// Texts stay valid for the call only.
class ITRTCCloudCallback {
  public:
    virtual ~ITRTCCloudCallback() = default;
    virtual void onError(std::int32_t /*errCode*/, const char* /*errMsg*/) {}
    virtual void onWarning(std::int32_t /*warningCode*/, const char* /*warningMsg*/) {}
    // Positive: the entry took that many milliseconds; negative: the entry failed with that code.
    virtual void onEnterRoom(std::int64_t /*result*/) {}
    virtual void onExitRoom(std::int32_t /*reason*/) {}
    virtual void onSwitchRole(std::int32_t /*errCode*/, const char* /*errMsg*/) {}
    virtual void onSwitchRoom(std::int32_t /*errCode*/, const char* /*errMsg*/) {}
    virtual void onRemoteUserEnterRoom(const char* /*userId*/) {}
    virtual void onRemoteUserLeaveRoom(const char* /*userId*/, std::int32_t /*reason*/) {}
    // A remote user's camera video, screen (sub) stream or audio starts or stops.
    virtual void onUserVideoAvailable(const char* /*userId*/, bool /*available*/) {}
    virtual void onUserSubStreamAvailable(const char* /*userId*/, bool /*available*/) {}
    virtual void onUserAudioAvailable(const char* /*userId*/, bool /*available*/) {}
    // The first frame of a remote user's video after startRemoteView.
    virtual void onFirstVideoFrame(const char* /*userId*/, TRTCVideoStreamType /*streamType*/,
                                   std::int32_t /*width*/, std::int32_t /*height*/) {}
    virtual void onFirstAudioFrame(const char* /*userId*/) {}
    virtual void onSendFirstLocalVideoFrame(TRTCVideoStreamType /*streamType*/) {}
    virtual void onSendFirstLocalAudioFrame() {}
    virtual void onRemoteVideoStatusUpdated(const char* /*userId*/,
                                            TRTCVideoStreamType /*streamType*/,
                                            TRTCAVStatusType /*status*/,
                                            TRTCAVStatusChangeReason /*reason*/,
                                            void* /*extraInfo*/) {}
    virtual void onRemoteAudioStatusUpdated(const char* /*userId*/, TRTCAVStatusType /*status*/,
                                            TRTCAVStatusChangeReason /*reason*/,
                                            void* /*extraInfo*/) {}
    virtual void onUserVideoSizeChanged(const char* /*userId*/, TRTCVideoStreamType /*streamType*/,
                                        std::int32_t /*newWidth*/, std::int32_t /*newHeight*/) {}
    virtual void onNetworkQuality(TRTCQualityInfo /*localQuality*/,
                                  TRTCQualityInfo* /*remoteQuality*/,
                                  std::uint32_t /*remoteQualityCount*/) {}
    virtual void onStatistics(const TRTCStatistics& /*statistics*/) {}
    virtual void onSpeedTestResult(const TRTCSpeedTestResult& /*result*/) {}
    // The cloud lost its room service while in a room, is trying again, or is back.
    virtual void onConnectionLost() {}
    virtual void onTryToReconnect() {}
    virtual void onConnectionRecovery() {}
    virtual void onCameraDidReady() {}
    virtual void onMicDidReady() {}
    virtual void onUserVerezVolume(TRTCVolumeInfo* /*userVolumes*/,
                                   std::uint32_t /*userVolumesCount*/,
                                   std::uint32_t /*totalVolume*/) {}
    virtual void onDeviceChange(const char* /*deviceId*/, TXMediaDeviceType /*type*/,
                                TXMediaDeviceState /*state*/) {}
    virtual void onAudioDeviceCaptureVolumeChanged(std::uint32_t /*volume*/, bool /*muted*/) {}
    virtual void onAudioDevicePlayoutVolumeChanged(std::uint32_t /*volume*/, bool /*muted*/) {}
    virtual void onSystemAudioLoopbackError(std::int32_t /*errCode*/) {}
    virtual void onTestMicVolume(std::uint32_t /*volume*/) {}
    virtual void onTestSpeakerVolume(std::uint32_t /*volume*/) {}
    // A publishing task's start, update and stop: 0 or a negative code, with a message.
    virtual void onStartPublishMediaStream(const char* /*taskId*/, std::int32_t /*code*/,
                                           const char* /*message*/, void* /*extraInfo*/) {}
    virtual void onUpdatePublishMediaStream(const char* /*taskId*/, std::int32_t /*code*/,
                                            const char* /*message*/, void* /*extraInfo*/) {}
    virtual void onStopPublishMediaStream(const char* /*taskId*/, std::int32_t /*code*/,
                                          const char* /*message*/, void* /*extraInfo*/) {}
    // Screen sharing started, paused, resumed or stopped (reason 0: asked by the caller).
    virtual void onScreenCaptureStarted() {}
    virtual void onScreenCapturePaused(std::int32_t /*reason*/) {}
    virtual void onScreenCaptureResumed(std::int32_t /*reason*/) {}
    virtual void onScreenCaptureStoped(std::int32_t /*reason*/) {}
    // A local recording began (0 or a negative code), runs (milliseconds so far), made a
    // fragment, or completed.
    virtual void onLocalRecordBegin(std::int32_t /*errCode*/, const char* /*storagePath*/) {}
    virtual void onLocalRecording(std::int64_t /*duration*/, const char* /*storagePath*/) {}
    virtual void onLocalRecordFragment(const char* /*storagePath*/) {}
    virtual void onLocalRecordComplete(std::int32_t /*errCode*/, const char* /*storagePath*/) {}
};

class ITRTCVideoRenderCallback {
  public:
    virtual ~ITRTCVideoRenderCallback() = default;
    // userId is empty for the local preview and names the sender of a remote user's frame.
    virtual void onRenderVideoFrame(const char* userId, TRTCVideoStreamType streamType,
                                    TRTCVideoFrame* frame) = 0;
};

class ITRTCVideoFrameCallback {
  public:
    virtual ~ITRTCVideoFrameCallback() = default;
    virtual void onGLContextCreated() {}
    // Fills dstFrame (same size and format) from srcFrame; the cloud renders dstFrame.
    virtual std::int32_t onProcessVideoFrame(TRTCVideoFrame* srcFrame,
                                             TRTCVideoFrame* dstFrame) = 0;
    virtual void onGLContextDestory() {}
};

}  // namespace trtc
