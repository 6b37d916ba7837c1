#pragma once
// The engine's SDK callbacks, each sent to the interface page as one render event without
// waiting for the page. The main handler (flag 0) is the one given to the engine; the second
// (flag 1) lives with the engine but is not handed to the SDK: its plain join reports the
// channel as a connection's. The handler keeps no state beyond its two fields.

#include <cstdint>

#include "vidoz_render_messages.hpp"
#include "vidoz_sdk/vidoz_event_handler.hpp"

namespace vidoz_adapter {

class VidozRtcEngine;

class VidozRtcEventHandler final : public vidoz::rtc::IRtcEngineEventHandlerEx {
  public:
    VidozRtcEventHandler(VidozRtcEngine* engine, std::int32_t flag)
        : m_engine(engine), m_ex_handler(flag != 0) {}

    using Connection = vidoz::rtc::RtcConnection;

    // Plain forms.
    void onJoinChannelSuccess(const char* channel, vidoz::uid_t uid, int elapsed) override;
    void onRejoinChannelSuccess(const char* channel, vidoz::uid_t uid, int elapsed) override;
    void onError(int err, const char* message) override;
    void onAudioVolumeIndication(const vidoz::rtc::AudioVolumeInfo* speakers, unsigned int count,
                                 int total_volume) override;
    void onRtcStats(const vidoz::rtc::RtcStats& stats) override;
    void onAudioDeviceStateChanged(const char* device_id, int type, int state) override;
    void onAudioEffectFinished(int sound_id) override;
    void onVideoDeviceStateChanged(const char* device_id, int type, int state) override;
    void onNetworkQuality(vidoz::uid_t uid, int tx, int rx) override;
    void onLocalVideoStateChanged(vidoz::media::VIDEO_SOURCE_TYPE source,
                                  vidoz::rtc::LOCAL_VIDEO_STREAM_STATE state,
                                  vidoz::rtc::LOCAL_VIDEO_STREAM_REASON reason) override;
    void onRemoteVideoStateChanged(vidoz::uid_t uid, vidoz::rtc::REMOTE_VIDEO_STATE state,
                                   vidoz::rtc::REMOTE_VIDEO_STATE_REASON reason,
                                   int elapsed) override;
    void onUserJoined(vidoz::uid_t uid, int elapsed) override;
    void onUserOffline(vidoz::uid_t uid, vidoz::rtc::USER_OFFLINE_REASON_TYPE reason) override;
    void onUserMuteAudio(vidoz::uid_t uid, bool muted) override;
    void onUserMuteVideo(vidoz::uid_t uid, bool muted) override;
    void onRemoteAudioStats(const vidoz::rtc::RemoteAudioStats& stats) override;
    void onRemoteVideoStats(const vidoz::rtc::RemoteVideoStats& stats) override;
    void onAudioMixingStateChanged(vidoz::rtc::AUDIO_MIXING_STATE_TYPE state,
                                   vidoz::rtc::AUDIO_MIXING_REASON_TYPE reason) override;
    void onConnectionLost() override;
    void onConnectionInterrupted() override;
    void onConnectionBanned() override;
    void onLocalAudioStateChanged(vidoz::rtc::LOCAL_AUDIO_STREAM_STATE state,
                                  vidoz::rtc::LOCAL_AUDIO_STREAM_REASON reason) override;
    void onRemoteAudioStateChanged(vidoz::uid_t uid, vidoz::rtc::REMOTE_AUDIO_STATE state,
                                   vidoz::rtc::REMOTE_AUDIO_STATE_REASON reason,
                                   int elapsed) override;
    void onConnectionStateChanged(vidoz::rtc::CONNECTION_STATE_TYPE state,
                                  vidoz::rtc::CONNECTION_CHANGED_REASON_TYPE reason) override;
    void onPermissionError(vidoz::rtc::PERMISSION_TYPE type) override;
    void onAudioSubscribeStateChanged(const char* channel, vidoz::uid_t uid,
                                      vidoz::rtc::STREAM_SUBSCRIBE_STATE old_state,
                                      vidoz::rtc::STREAM_SUBSCRIBE_STATE new_state,
                                      int elapsed) override;
    void onVideoSubscribeStateChanged(const char* channel, vidoz::uid_t uid,
                                      vidoz::rtc::STREAM_SUBSCRIBE_STATE old_state,
                                      vidoz::rtc::STREAM_SUBSCRIBE_STATE new_state,
                                      int elapsed) override;

    // Connection forms: the event also names the connection's channel.
    void onJoinChannelSuccess(const Connection& connection, int elapsed) override;
    void onRejoinChannelSuccess(const Connection& connection, int elapsed) override;
    void onAudioVolumeIndication(const Connection& connection,
                                 const vidoz::rtc::AudioVolumeInfo* speakers, unsigned int count,
                                 int total_volume) override;
    void onRtcStats(const Connection& connection, const vidoz::rtc::RtcStats& stats) override;
    void onNetworkQuality(const Connection& connection, vidoz::uid_t uid, int tx, int rx) override;
    void onRemoteVideoStateChanged(const Connection& connection, vidoz::uid_t uid,
                                   vidoz::rtc::REMOTE_VIDEO_STATE state,
                                   vidoz::rtc::REMOTE_VIDEO_STATE_REASON reason,
                                   int elapsed) override;
    void onUserJoined(const Connection& connection, vidoz::uid_t uid, int elapsed) override;
    void onUserOffline(const Connection& connection, vidoz::uid_t uid,
                       vidoz::rtc::USER_OFFLINE_REASON_TYPE reason) override;
    void onUserMuteAudio(const Connection& connection, vidoz::uid_t uid, bool muted) override;
    void onUserMuteVideo(const Connection& connection, vidoz::uid_t uid, bool muted) override;
    void onRemoteAudioStats(const Connection& connection,
                            const vidoz::rtc::RemoteAudioStats& stats) override;
    void onRemoteVideoStats(const Connection& connection,
                            const vidoz::rtc::RemoteVideoStats& stats) override;
    void onConnectionLost(const Connection& connection) override;
    void onConnectionInterrupted(const Connection& connection) override;
    void onConnectionBanned(const Connection& connection) override;
    void onLocalAudioStateChanged(const Connection& connection,
                                  vidoz::rtc::LOCAL_AUDIO_STREAM_STATE state,
                                  vidoz::rtc::LOCAL_AUDIO_STREAM_REASON reason) override;
    void onRemoteAudioStateChanged(const Connection& connection, vidoz::uid_t uid,
                                   vidoz::rtc::REMOTE_AUDIO_STATE state,
                                   vidoz::rtc::REMOTE_AUDIO_STATE_REASON reason,
                                   int elapsed) override;
    void onConnectionStateChanged(const Connection& connection,
                                  vidoz::rtc::CONNECTION_STATE_TYPE state,
                                  vidoz::rtc::CONNECTION_CHANGED_REASON_TYPE reason) override;

    // The channel of a connection as the events carry it; a null channel id is empty.
    static ChannelJoinedInfo convert_vidoz_connection_to_proto(const Connection& connection);

    // The senders: each hands its event on without waiting and answers the event's answer out
    // of the road's placeholder (empty, but for event 12's hand-off note).
    static ToRender10DisplayMessageResponse r_10_display_message(
        ToRender10DisplayMessageRequest&& request);
    static ToRender11OnPermissionErrorResponse r_11_on_permission_error(
        ToRender11OnPermissionErrorRequest&& request);
    static ToRender12VidozDebugMessageResponse r_12_vidoz_debug_message(
        ToRender12VidozDebugMessageRequest&& request);
    static ToRender13OnJoinChannelResponse r_13_on_join_channel(
        ToRender13OnJoinChannelRequest&& request);
    static ToRender14OnSubscribeStateChangedResponse r_14_on_subscribe_state_changed(
        ToRender14OnSubscribeStateChangedRequest&& request);
    static ToRender15OnUserJoinedChannelResponse r_15_on_user_joined_channel(
        ToRender15OnUserJoinedChannelRequest&& request);
    static ToRender16OnUserOfflineResponse r_16_on_user_offline(
        ToRender16OnUserOfflineRequest&& request);
    static ToRender17OnAudioVolumeIndicationResponse r_17_on_audio_volume_indication(
        ToRender17OnAudioVolumeIndicationRequest&& request);
    static ToRender18OnVideoLocalStateChangedResponse r_18_on_video_local_state_changed(
        ToRender18OnVideoLocalStateChangedRequest&& request);
    static ToRender19OnVideoRemoteStateChangedResponse r_19_on_video_remote_state_changed(
        ToRender19OnVideoRemoteStateChangedRequest&& request);
    static ToRender20OnLocalAudioStateChangedResponse r_20_on_local_audio_state_changed(
        ToRender20OnLocalAudioStateChangedRequest&& request);
    static ToRender21OnRemoteAudioStateChangedResponse r_21_on_remote_audio_state_changed(
        ToRender21OnRemoteAudioStateChangedRequest&& request);
    static ToRender22OnDeviceStateChangedResponse r_22_on_device_state_changed(
        ToRender22OnDeviceStateChangedRequest&& request);
    static ToRender23OnAudioMixingStateChangedResponse r_23_on_audio_mixing_state_changed(
        ToRender23OnAudioMixingStateChangedRequest&& request);
    static ToRender24OnCommunicationStatusResponse r_24_on_communication_status(
        ToRender24OnCommunicationStatusRequest&& request);
    static ToRender25OnRemoteMediaStatusResponse r_25_on_remote_media_status(
        ToRender25OnRemoteMediaStatusRequest&& request);
    static ToRender26OnNetworkQualityResponse r_26_on_network_quality(
        ToRender26OnNetworkQualityRequest&& request);
    static ToRender27OnConnectionStateChangedResponse r_27_on_connection_state_changed(
        ToRender27OnConnectionStateChangedRequest&& request);
    static ToRender28OnEffectChangedResponse r_28_on_effect_changed(
        ToRender28OnEffectChangedRequest&& request);
    static ToRender29OnUserMuteResultResponse r_29_on_user_mute_result(
        ToRender29OnUserMuteResultRequest&& request);

  private:
    [[maybe_unused]] VidozRtcEngine* m_engine;  // the owning engine, not used by the callbacks
    bool m_ex_handler;
};

}  // namespace vidoz_adapter
