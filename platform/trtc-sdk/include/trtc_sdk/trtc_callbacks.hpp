#pragma once
// The interfaces through which the cloud reports: room events, frames to render and local frames
// to process. The cloud calls them on its own threads, never after destroySubCloud returned.

#include <cstdint>

#include "trtc_sdk/trtc_types.hpp"

namespace trtc {

class ITRTCCloudCallback {
  public:
    virtual ~ITRTCCloudCallback() = default;
    virtual void onError(std::int32_t /*errCode*/, const char* /*errMsg*/) {}
    // Positive: the entry took that many milliseconds; negative: the entry failed with that code.
    virtual void onEnterRoom(std::int64_t /*result*/) {}
    virtual void onExitRoom(std::int32_t /*reason*/) {}
    virtual void onSwitchRole(std::int32_t /*errCode*/, const char* /*errMsg*/) {}
    virtual void onSwitchRoom(std::int32_t /*errCode*/, const char* /*errMsg*/) {}
    virtual void onRemoteUserEnterRoom(const char* /*userId*/) {}
    virtual void onRemoteUserLeaveRoom(const char* /*userId*/, std::int32_t /*reason*/) {}
    // A remote user's camera video starts or stops.
    virtual void onUserVideoAvailable(const char* /*userId*/, bool /*available*/) {}
    // The first frame of a remote user's video after startRemoteView.
    virtual void onFirstVideoFrame(const char* /*userId*/, TRTCVideoStreamType /*streamType*/,
                                   std::int32_t /*width*/, std::int32_t /*height*/) {}
    // The cloud lost its room service while in a room.
    virtual void onConnectionLost() {}
    // Screen sharing started, paused, resumed or stopped (reason 0: asked by the caller).
    virtual void onScreenCaptureStarted() {}
    virtual void onScreenCapturePaused(std::int32_t /*reason*/) {}
    virtual void onScreenCaptureResumed(std::int32_t /*reason*/) {}
    virtual void onScreenCaptureStoped(std::int32_t /*reason*/) {}
    // A publishing task's start, update and stop: 0 or a negative code.
    virtual void onStartPublishMediaStream(const char* /*taskId*/, std::int32_t /*code*/) {}
    virtual void onUpdatePublishMediaStream(const char* /*taskId*/, std::int32_t /*code*/) {}
    virtual void onStopPublishMediaStream(const char* /*taskId*/, std::int32_t /*code*/) {}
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
