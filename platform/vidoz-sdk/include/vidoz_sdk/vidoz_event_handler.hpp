/*
 * Declares the two listener classes an application derives from to hear engine events, both made
 * of virtual methods with empty bodies, so a listener overrides just the events it needs. The Ex
 * class inherits the plain one and adds, for events tied to a channel, an overload that takes an
 * RtcConnection. The two forms of an event are separate virtual functions and neither default
 * calls the other, so overriding one leaves the other silent. The classes hold no data; a listener
 * that shares its own state with other threads has to guard it.
 */
#pragma once
// The engine's callbacks, called on the engine's event thread. The plain form names the main
// channel only; an IRtcEngineEventHandlerEx receives the connection form for every channel.

#include "vidoz_sdk/vidoz_rtc_types.hpp"

namespace vidoz::rtc {

// Overrides should be marked override: with a slightly different parameter list a method would
// still compile as an unrelated overload, and the empty body here would go on taking the event.
class IRtcEngineEventHandler {
  public:
    // Virtual so that deleting a listener through a base pointer runs the derived destructor.
    virtual ~IRtcEngineEventHandler() = default;
    // Tells the two listener kinds apart through a base pointer without RTTI. Compare the text,
    // not the pointer, since equal literals need not share an address.
    virtual const char* eventHandlerType() const { return "event_handler"; }

    virtual void onJoinChannelSuccess(const char* /*channel*/, uid_t /*uid*/, int /*elapsed*/) {}
    virtual void onLeaveChannel(const RtcStats& /*stats*/) {}
    virtual void onClientRoleChanged(CLIENT_ROLE_TYPE /*oldRole*/, CLIENT_ROLE_TYPE /*newRole*/) {}
    // Carries the video source instead of a channel, and the Ex class adds no connection form for
    // it, so an Ex listener overrides this one. Local audio differs: its state change has both
    // forms.
    virtual void onLocalVideoStateChanged(media::VIDEO_SOURCE_TYPE /*source*/,
                                          LOCAL_VIDEO_STREAM_STATE /*state*/,
                                          LOCAL_VIDEO_STREAM_REASON /*reason*/) {}
    // Names no channel and has no connection form, so a listener on several channels can't tell
    // from the arguments which one an error concerns.
    virtual void onError(int /*err*/, const char* /*message*/) {}
    virtual void onAudioEffectFinished(int /*soundId*/) {}
    virtual void onAudioMixingFinished() {}
    virtual void onRejoinChannelSuccess(const char* /*channel*/, uid_t /*uid*/, int /*elapsed*/) {}
    // speakers points to speakerNumber entries: with 3, speakers[0] to speakers[2] may be read,
    // and with 0 none.
    virtual void onAudioVolumeIndication(const AudioVolumeInfo* /*speakers*/,
                                         unsigned int /*speakerNumber*/, int /*totalVolume*/) {}
    virtual void onRtcStats(const RtcStats& /*stats*/) {}
    virtual void onAudioDeviceStateChanged(const char* /*deviceId*/, int /*deviceType*/,
                                           int /*deviceState*/) {}
    virtual void onVideoDeviceStateChanged(const char* /*deviceId*/, int /*deviceType*/,
                                           int /*deviceState*/) {}
    virtual void onNetworkQuality(uid_t /*uid*/, int /*txQuality*/, int /*rxQuality*/) {}
    virtual void onRemoteVideoStateChanged(uid_t /*uid*/, REMOTE_VIDEO_STATE /*state*/,
                                           REMOTE_VIDEO_STATE_REASON /*reason*/, int /*elapsed*/) {}
    virtual void onUserJoined(uid_t /*uid*/, int /*elapsed*/) {}
    virtual void onUserOffline(uid_t /*uid*/, USER_OFFLINE_REASON_TYPE /*reason*/) {}
    virtual void onUserMuteAudio(uid_t /*uid*/, bool /*muted*/) {}
    virtual void onUserMuteVideo(uid_t /*uid*/, bool /*muted*/) {}
    virtual void onRemoteAudioStats(const RemoteAudioStats& /*stats*/) {}
    virtual void onRemoteVideoStats(const RemoteVideoStats& /*stats*/) {}
    virtual void onAudioMixingStateChanged(AUDIO_MIXING_STATE_TYPE /*state*/,
                                           AUDIO_MIXING_REASON_TYPE /*reason*/) {}
    virtual void onConnectionLost() {}
    virtual void onConnectionInterrupted() {}
    virtual void onConnectionBanned() {}
    virtual void onLocalAudioStateChanged(LOCAL_AUDIO_STREAM_STATE /*state*/,
                                          LOCAL_AUDIO_STREAM_REASON /*reason*/) {}
    virtual void onRemoteAudioStateChanged(uid_t /*uid*/, REMOTE_AUDIO_STATE /*state*/,
                                           REMOTE_AUDIO_STATE_REASON /*reason*/, int /*elapsed*/) {}
    virtual void onConnectionStateChanged(CONNECTION_STATE_TYPE /*state*/,
                                          CONNECTION_CHANGED_REASON_TYPE /*reason*/) {}
    virtual void onPermissionError(PERMISSION_TYPE /*permissionType*/) {}
    // This and the video counterpart below pass the channel name themselves and have no connection
    // form, so an Ex listener receives them with the channel as text. Both states are given, so a
    // transition can be handled without remembering the previous one.
    virtual void onAudioSubscribeStateChanged(const char* /*channel*/, uid_t /*uid*/,
                                              STREAM_SUBSCRIBE_STATE /*oldState*/,
                                              STREAM_SUBSCRIBE_STATE /*newState*/,
                                              int /*elapseSinceLastState*/) {}
    virtual void onVideoSubscribeStateChanged(const char* /*channel*/, uid_t /*uid*/,
                                              STREAM_SUBSCRIBE_STATE /*oldState*/,
                                              STREAM_SUBSCRIBE_STATE /*newState*/,
                                              int /*elapseSinceLastState*/) {}
};

// Usable wherever a plain listener pointer is expected. Events without an overload here are
// overridden in their inherited form.
class IRtcEngineEventHandlerEx : public IRtcEngineEventHandler {
  public:
    // The differing text marks a listener that has the connection overloads; a subclass that
    // changes it would no longer be recognisable by it. The using lines that follow are needed
    // because an overload declared here hides every base method of the same name: without them,
    // onConnectionLost() with no argument would not compile on an Ex object. A new connection
    // overload needs its own using line.
    const char* eventHandlerType() const override { return "event_handler_ex"; }

    using IRtcEngineEventHandler::onAudioVolumeIndication;
    using IRtcEngineEventHandler::onConnectionBanned;
    using IRtcEngineEventHandler::onConnectionInterrupted;
    using IRtcEngineEventHandler::onConnectionLost;
    using IRtcEngineEventHandler::onConnectionStateChanged;
    using IRtcEngineEventHandler::onJoinChannelSuccess;
    using IRtcEngineEventHandler::onLeaveChannel;
    using IRtcEngineEventHandler::onLocalAudioStateChanged;
    using IRtcEngineEventHandler::onNetworkQuality;
    using IRtcEngineEventHandler::onRejoinChannelSuccess;
    using IRtcEngineEventHandler::onRemoteAudioStateChanged;
    using IRtcEngineEventHandler::onRemoteAudioStats;
    using IRtcEngineEventHandler::onRemoteVideoStateChanged;
    using IRtcEngineEventHandler::onRemoteVideoStats;
    using IRtcEngineEventHandler::onRtcStats;
    using IRtcEngineEventHandler::onUserJoined;
    using IRtcEngineEventHandler::onUserMuteAudio;
    using IRtcEngineEventHandler::onUserMuteVideo;
    using IRtcEngineEventHandler::onUserOffline;
    // The connection stands in place of both channel and uid, so the plain form's three arguments
    // become two.
    virtual void onJoinChannelSuccess(const RtcConnection& /*connection*/, int /*elapsed*/) {}
    virtual void onLeaveChannel(const RtcConnection& /*connection*/, const RtcStats& /*stats*/) {}
    virtual void onRejoinChannelSuccess(const RtcConnection& /*connection*/, int /*elapsed*/) {}
    virtual void onAudioVolumeIndication(const RtcConnection& /*connection*/,
                                         const AudioVolumeInfo* /*speakers*/,
                                         unsigned int /*speakerNumber*/, int /*totalVolume*/) {}
    virtual void onRtcStats(const RtcConnection& /*connection*/, const RtcStats& /*stats*/) {}
    virtual void onNetworkQuality(const RtcConnection& /*connection*/, uid_t /*uid*/,
                                  int /*txQuality*/, int /*rxQuality*/) {}
    virtual void onRemoteVideoStateChanged(const RtcConnection& /*connection*/, uid_t /*uid*/,
                                           REMOTE_VIDEO_STATE /*state*/,
                                           REMOTE_VIDEO_STATE_REASON /*reason*/, int /*elapsed*/) {}
    // Here the uid stays beside the connection, because it names the user who joined, not the
    // local end of the connection.
    virtual void onUserJoined(const RtcConnection& /*connection*/, uid_t /*uid*/, int /*elapsed*/) {
    }
    virtual void onUserOffline(const RtcConnection& /*connection*/, uid_t /*uid*/,
                               USER_OFFLINE_REASON_TYPE /*reason*/) {}
    virtual void onUserMuteAudio(const RtcConnection& /*connection*/, uid_t /*uid*/,
                                 bool /*muted*/) {}
    virtual void onUserMuteVideo(const RtcConnection& /*connection*/, uid_t /*uid*/,
                                 bool /*muted*/) {}
    // As in the plain form, no uid is passed separately; the connection is the one added argument.
    virtual void onRemoteAudioStats(const RtcConnection& /*connection*/,
                                    const RemoteAudioStats& /*stats*/) {}
    virtual void onRemoteVideoStats(const RtcConnection& /*connection*/,
                                    const RemoteVideoStats& /*stats*/) {}
    // Differs from the plain form by its argument alone, so a listener that overrides
    // onConnectionLost() without it doesn't receive this call.
    virtual void onConnectionLost(const RtcConnection& /*connection*/) {}
    virtual void onConnectionInterrupted(const RtcConnection& /*connection*/) {}
    virtual void onConnectionBanned(const RtcConnection& /*connection*/) {}
    virtual void onLocalAudioStateChanged(const RtcConnection& /*connection*/,
                                          LOCAL_AUDIO_STREAM_STATE /*state*/,
                                          LOCAL_AUDIO_STREAM_REASON /*reason*/) {}
    virtual void onRemoteAudioStateChanged(const RtcConnection& /*connection*/, uid_t /*uid*/,
                                           REMOTE_AUDIO_STATE /*state*/,
                                           REMOTE_AUDIO_STATE_REASON /*reason*/, int /*elapsed*/) {}
    virtual void onConnectionStateChanged(const RtcConnection& /*connection*/,
                                          CONNECTION_STATE_TYPE /*state*/,
                                          CONNECTION_CHANGED_REASON_TYPE /*reason*/) {}
};

}  // namespace vidoz::rtc
