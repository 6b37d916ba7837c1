#pragma once
// The engine's callbacks, called on the engine's event thread. The plain form names the main
// channel only; an IRtcEngineEventHandlerEx receives the connection form for every channel.

#include "vidoz_sdk/vidoz_rtc_types.hpp"

namespace vidoz::rtc {

class IRtcEngineEventHandler {
  public:
    virtual ~IRtcEngineEventHandler() = default;
    virtual const char* eventHandlerType() const { return "event_handler"; }

    virtual void onJoinChannelSuccess(const char* /*channel*/, uid_t /*uid*/, int /*elapsed*/) {}
    virtual void onLeaveChannel(const RtcStats& /*stats*/) {}
    virtual void onClientRoleChanged(CLIENT_ROLE_TYPE /*oldRole*/, CLIENT_ROLE_TYPE /*newRole*/) {}
    virtual void onLocalVideoStateChanged(media::VIDEO_SOURCE_TYPE /*source*/, int /*state*/,
                                          int /*reason*/) {}
    virtual void onError(int /*err*/, const char* /*message*/) {}
    virtual void onAudioEffectFinished(int /*soundId*/) {}
    virtual void onAudioMixingFinished() {}
};

class IRtcEngineEventHandlerEx : public IRtcEngineEventHandler {
  public:
    const char* eventHandlerType() const override { return "event_handler_ex"; }

    using IRtcEngineEventHandler::onJoinChannelSuccess;
    using IRtcEngineEventHandler::onLeaveChannel;
    virtual void onJoinChannelSuccess(const RtcConnection& /*connection*/, int /*elapsed*/) {}
    virtual void onLeaveChannel(const RtcConnection& /*connection*/, const RtcStats& /*stats*/) {}
};

}  // namespace vidoz::rtc
