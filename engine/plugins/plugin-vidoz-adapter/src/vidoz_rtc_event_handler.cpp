// The plain forms of the engine's callbacks: one render event each.

#include "vidoz_rtc_event_handler.hpp"

#include <fmt/format.h>

#include <utility>

#include "vidoz_logger.hpp"
#include "vidoz_rtc_event_builders.hpp"
#include "vidoz_rtc_event_conversions.hpp"

namespace vidoz_adapter {

using namespace vidoz::rtc;

namespace {

const char* text_of(const char* text) { return text ? text : ""; }

ChannelJoinedInfo channel_of(const char* channel, vidoz::uid_t uid) {
    ChannelJoinedInfo info;
    info.channel_name = text_of(channel);
    info.user_id = uid;
    return info;
}

ToRender14OnSubscribeStateChangedRequest subscribe_changed(const char* channel, vidoz::uid_t uid,
                                                           STREAM_SUBSCRIBE_STATE old_state,
                                                           STREAM_SUBSCRIBE_STATE new_state,
                                                           int elapsed, std::int32_t stream) {
    ToRender14OnSubscribeStateChangedRequest request;
    request.channel_info = channel_of(channel, uid);
    request.elapsed_ms = static_cast<std::uint32_t>(elapsed);
    request.stream_type = stream;
    request.old_state = convert_state(old_state);
    request.new_state = convert_state(new_state);
    return request;
}

render_22::MediaDeviceStateInfo device_state(int type, int state) {
    render_22::MediaDeviceStateInfo info;
    info.device_type = convert_to_proto_type(type);
    info.device_state = convert_to_proto_state(state);
    return info;
}

}  // namespace

ChannelJoinedInfo VidozRtcEventHandler::convert_vidoz_connection_to_proto(
    const Connection& connection) {
    return channel_of(connection.channelId, connection.localUid);
}

void VidozRtcEventHandler::onJoinChannelSuccess(const char* channel, vidoz::uid_t uid,
                                                int elapsed) {
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("VidozRtcEventHandler onJoinChannelSuccess, channel: {}, uid: {}, elapsed: {}",
                    text_of(channel), uid, elapsed));
    ToRender13OnJoinChannelRequest request = onJoinChannelSuccessBasic(elapsed, false);
    request.channel_info_deprecated = channel_of(channel, uid);
    if (m_ex_handler) {
        VidozLogger::print_vidoz_log_string_info(fmt::format(
            "VidozRtcEventHandler onJoinChannelSuccess from ex handler, channel: {}, uid: {}, "
            "elapsed: {}",
            text_of(channel), uid, elapsed));
        request.channel_either_data_info =
            render_13::channel_either_data_info::ChannelDataExInfo{channel_of(channel, uid)};
    } else {
        request.channel_either_data_info =
            render_13::channel_either_data_info::ChannelDataInfo{channel_of(channel, uid)};
    }
    r_13_on_join_channel(std::move(request));
}

void VidozRtcEventHandler::onRejoinChannelSuccess(const char* channel, vidoz::uid_t uid,
                                                  int elapsed) {
    ToRender13OnJoinChannelRequest request = onJoinChannelSuccessBasic(elapsed, true);
    request.channel_either_data_info =
        render_13::channel_either_data_info::ChannelDataInfo{channel_of(channel, uid)};
    r_13_on_join_channel(std::move(request));
}

void VidozRtcEventHandler::onError(int err, const char* message) {
    render_12::DebugInfo info;
    info.code = err;
    info.content = text_of(message);
    ToRender12VidozDebugMessageRequest request;
    request.debug_message_12_either_data =
        render_12::debug_message_12_either_data::ErrorInfo{std::move(info)};
    r_12_vidoz_debug_message(std::move(request));
}

void VidozRtcEventHandler::onAudioVolumeIndication(const AudioVolumeInfo* speakers,
                                                   unsigned int count, int total_volume) {
    r_17_on_audio_volume_indication(onAudioVolumeIndicationBasic(speakers, count, total_volume));
}

void VidozRtcEventHandler::onRtcStats(const RtcStats& stats) {
    r_24_on_communication_status(onRtcStatsBasic(stats));
}

void VidozRtcEventHandler::onAudioDeviceStateChanged(const char* device_id, int type, int state) {
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("onAudioDeviceStateChanged, type: {}, state: {}", type, state));
    ToRender22OnDeviceStateChangedRequest request;
    request.device_id = text_of(device_id);
    request.media_device_one_of_state_either_data =
        render_22::media_device_one_of_state_either_data::AudioDevice{device_state(type, state)};
    r_22_on_device_state_changed(std::move(request));
}

void VidozRtcEventHandler::onAudioEffectFinished(int sound_id) {
    render_28::AudioEffectFinished10 finished;
    finished.sound_id = sound_id;
    ToRender28OnEffectChangedRequest request;
    request.connection_info_case_either_data =
        render_28::connection_info_case_either_data::AudioEffectFinishedData10{finished};
    r_28_on_effect_changed(std::move(request));
}

void VidozRtcEventHandler::onVideoDeviceStateChanged(const char* device_id, int type, int state) {
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("onVideoDeviceStateChanged, type: {}, state: {}", type, state));
    ToRender22OnDeviceStateChangedRequest request;
    request.device_id = text_of(device_id);
    request.media_device_one_of_state_either_data =
        render_22::media_device_one_of_state_either_data::VideoDevice{device_state(type, state)};
    r_22_on_device_state_changed(std::move(request));
}

void VidozRtcEventHandler::onNetworkQuality(vidoz::uid_t uid, int tx, int rx) {
    r_26_on_network_quality(onNetworkQualityBasic(uid, tx, rx));
}

void VidozRtcEventHandler::onLocalVideoStateChanged(vidoz::media::VIDEO_SOURCE_TYPE source,
                                                    LOCAL_VIDEO_STREAM_STATE state,
                                                    LOCAL_VIDEO_STREAM_REASON reason) {
    r_18_on_video_local_state_changed(onLocalVideoStateChangedBasic(source, state, reason));
}

void VidozRtcEventHandler::onRemoteVideoStateChanged(vidoz::uid_t uid, REMOTE_VIDEO_STATE state,
                                                     REMOTE_VIDEO_STATE_REASON reason,
                                                     int elapsed) {
    r_19_on_video_remote_state_changed(onRemoteVideoStateChangedBasic(uid, state, reason, elapsed));
}

void VidozRtcEventHandler::onUserJoined(vidoz::uid_t uid, int elapsed) {
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("VidozRtcEventHandler onUserJoined: uid: {}, elapsed: {}", uid, elapsed));
    r_15_on_user_joined_channel(onUserJoinedBasic(uid, elapsed));
}

void VidozRtcEventHandler::onUserOffline(vidoz::uid_t uid, USER_OFFLINE_REASON_TYPE reason) {
    r_16_on_user_offline(onUserOfflineBasic(uid, reason));
}

void VidozRtcEventHandler::onUserMuteAudio(vidoz::uid_t uid, bool muted) {
    r_29_on_user_mute_result(onUserMuteAudioBasic(uid, muted));
}

void VidozRtcEventHandler::onUserMuteVideo(vidoz::uid_t uid, bool muted) {
    r_29_on_user_mute_result(onUserMuteVideoBasic(uid, muted));
}

void VidozRtcEventHandler::onRemoteAudioStats(const RemoteAudioStats& stats) {
    r_25_on_remote_media_status(onRemoteAudioStatsBasic(stats));
}

void VidozRtcEventHandler::onRemoteVideoStats(const RemoteVideoStats& stats) {
    r_25_on_remote_media_status(onRemoteVideoStatsBasic(stats));
}

void VidozRtcEventHandler::onAudioMixingStateChanged(AUDIO_MIXING_STATE_TYPE state,
                                                     AUDIO_MIXING_REASON_TYPE reason) {
    ToRender23OnAudioMixingStateChangedRequest request;
    request.audio_mixing_state_type_info = convert_state_to_proto_type(state);
    request.audio_mixing_reason_type_info = convert_reason_to_proto_type(reason);
    r_23_on_audio_mixing_state_changed(ToRender23OnAudioMixingStateChangedRequest{request});
}

void VidozRtcEventHandler::onConnectionLost() {
    r_27_on_connection_state_changed(connection_news(
        render_27::connection_info_case_either_data::ConnectionOnLostCommandData{}));
}

void VidozRtcEventHandler::onConnectionInterrupted() {
    r_27_on_connection_state_changed(connection_news(
        render_27::connection_info_case_either_data::ConnectionOnInterruptedCommandData{}));
}

void VidozRtcEventHandler::onConnectionBanned() {
    r_27_on_connection_state_changed(connection_news(
        render_27::connection_info_case_either_data::ConnectionOnBannedCommandData{}));
}

void VidozRtcEventHandler::onLocalAudioStateChanged(LOCAL_AUDIO_STREAM_STATE state,
                                                    LOCAL_AUDIO_STREAM_REASON reason) {
    r_20_on_local_audio_state_changed(onLocalAudioStateChangedBasic(state, reason));
}

void VidozRtcEventHandler::onRemoteAudioStateChanged(vidoz::uid_t uid, REMOTE_AUDIO_STATE state,
                                                     REMOTE_AUDIO_STATE_REASON reason,
                                                     int elapsed) {
    r_21_on_remote_audio_state_changed(onRemoteAudioStateChangedBasic(uid, state, reason, elapsed));
}

void VidozRtcEventHandler::onConnectionStateChanged(CONNECTION_STATE_TYPE state,
                                                    CONNECTION_CHANGED_REASON_TYPE reason) {
    r_27_on_connection_state_changed(
        connection_news(render_27::connection_info_case_either_data::ChangedInfo{
            connection_changed_info(state, reason)}));
}

void VidozRtcEventHandler::onPermissionError(PERMISSION_TYPE type) {
    ToRender11OnPermissionErrorRequest request;
    if (const auto known = convert_permission_type(type)) request.permission_data_field = *known;
    r_11_on_permission_error(ToRender11OnPermissionErrorRequest{request});
}

void VidozRtcEventHandler::onAudioSubscribeStateChanged(const char* channel, vidoz::uid_t uid,
                                                        STREAM_SUBSCRIBE_STATE old_state,
                                                        STREAM_SUBSCRIBE_STATE new_state,
                                                        int elapsed) {
    constexpr std::int32_t kAudio = 2;
    r_14_on_subscribe_state_changed(
        subscribe_changed(channel, uid, old_state, new_state, elapsed, kAudio));
}

void VidozRtcEventHandler::onVideoSubscribeStateChanged(const char* channel, vidoz::uid_t uid,
                                                        STREAM_SUBSCRIBE_STATE old_state,
                                                        STREAM_SUBSCRIBE_STATE new_state,
                                                        int elapsed) {
    constexpr std::int32_t kVideo = 1;
    r_14_on_subscribe_state_changed(
        subscribe_changed(channel, uid, old_state, new_state, elapsed, kVideo));
}

}  // namespace vidoz_adapter
