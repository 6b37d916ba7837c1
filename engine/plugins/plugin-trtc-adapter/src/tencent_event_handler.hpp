#pragma once
// The room callbacks of one inner engine: each handled report of the SDK becomes one render
// command, stamped with the engine root and the instance, sent to the interface page without
// waiting. A handler holds only its stamp, so the SDK may call it from several threads at once.

#include <cstdint>

#include "tencent_render_event.hpp"
#include "trtc_sdk/trtc_callbacks.hpp"

namespace trtc_adapter {

class TencentEventHandler final : public trtc::ITRTCCloudCallback {
  public:
    TencentEventHandler(void* engine_root, std::uint32_t instance_index);

    void onError(std::int32_t errCode, const char* errMsg) override;
    void onWarning(std::int32_t warningCode, const char* warningMsg) override;
    void onEnterRoom(std::int64_t result) override;
    void onExitRoom(std::int32_t reason) override;
    void onSwitchRole(std::int32_t errCode, const char* errMsg) override;
    void onSwitchRoom(std::int32_t errCode, const char* errMsg) override;
    void onRemoteUserEnterRoom(const char* userId) override;
    void onRemoteUserLeaveRoom(const char* userId, std::int32_t reason) override;
    void onUserVideoAvailable(const char* userId, bool available) override;
    void onUserSubStreamAvailable(const char* userId, bool available) override;
    void onUserAudioAvailable(const char* userId, bool available) override;
    void onFirstVideoFrame(const char* userId, trtc::TRTCVideoStreamType streamType,
                           std::int32_t width, std::int32_t height) override;
    void onFirstAudioFrame(const char* userId) override;
    void onSendFirstLocalVideoFrame(trtc::TRTCVideoStreamType streamType) override;
    void onSendFirstLocalAudioFrame() override;
    void onRemoteVideoStatusUpdated(const char* userId, trtc::TRTCVideoStreamType streamType,
                                    trtc::TRTCAVStatusType status,
                                    trtc::TRTCAVStatusChangeReason reason,
                                    void* extraInfo) override;
    void onRemoteAudioStatusUpdated(const char* userId, trtc::TRTCAVStatusType status,
                                    trtc::TRTCAVStatusChangeReason reason,
                                    void* extraInfo) override;
    void onUserVideoSizeChanged(const char* userId, trtc::TRTCVideoStreamType streamType,
                                std::int32_t newWidth, std::int32_t newHeight) override;
    void onNetworkQuality(trtc::TRTCQualityInfo localQuality, trtc::TRTCQualityInfo* remoteQuality,
                          std::uint32_t remoteQualityCount) override;
    void onStatistics(const trtc::TRTCStatistics& statistics) override;
    void onSpeedTestResult(const trtc::TRTCSpeedTestResult& result) override;
    void onConnectionLost() override;
    void onTryToReconnect() override;
    void onConnectionRecovery() override;
    void onCameraDidReady() override;
    void onMicDidReady() override;
    void onUserVerezVolume(trtc::TRTCVolumeInfo* userVolumes, std::uint32_t userVolumesCount,
                           std::uint32_t totalVolume) override;
    void onDeviceChange(const char* deviceId, trtc::TXMediaDeviceType type,
                        trtc::TXMediaDeviceState state) override;
    void onAudioDeviceCaptureVolumeChanged(std::uint32_t volume, bool muted) override;
    void onAudioDevicePlayoutVolumeChanged(std::uint32_t volume, bool muted) override;
    void onSystemAudioLoopbackError(std::int32_t errCode) override;
    void onTestMicVolume(std::uint32_t volume) override;
    void onTestSpeakerVolume(std::uint32_t volume) override;
    void onStartPublishMediaStream(const char* taskId, std::int32_t code, const char* message,
                                   void* extraInfo) override;
    void onUpdatePublishMediaStream(const char* taskId, std::int32_t code, const char* message,
                                    void* extraInfo) override;
    void onStopPublishMediaStream(const char* taskId, std::int32_t code, const char* message,
                                  void* extraInfo) override;
    void onScreenCaptureStarted() override;
    void onScreenCapturePaused(std::int32_t reason) override;
    void onScreenCaptureResumed(std::int32_t reason) override;
    void onScreenCaptureStoped(std::int32_t reason) override;
    void onLocalRecordBegin(std::int32_t errCode, const char* storagePath) override;
    void onLocalRecording(std::int64_t duration, const char* storagePath) override;
    void onLocalRecordFragment(const char* storagePath) override;
    void onLocalRecordComplete(std::int32_t errCode, const char* storagePath) override;

  private:
    TencentEventStamp m_stamp;
};

}  // namespace trtc_adapter
