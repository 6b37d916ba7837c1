// The connection forms of the engine's callbacks: the plain form's event, naming the
// connection's channel (in channel_ex_info, field 10 or 1000 by event).

#include <fmt/format.h>

#include <utility>

#include "vidoz_logger.hpp"
#include "vidoz_rtc_event_builders.hpp"
#include "vidoz_rtc_event_handler.hpp"

namespace vidoz_adapter {

using namespace vidoz::rtc;

namespace {

template <class Request>
Request with_channel(Request request, const RtcConnection& connection) {
    request.channel_ex_info = VidozRtcEventHandler::convert_vidoz_connection_to_proto(connection);
    return request;
}

}  // namespace

void VidozRtcEventHandler::onJoinChannelSuccess(const Connection& connection, int elapsed) {
    const ChannelJoinedInfo channel = convert_vidoz_connection_to_proto(connection);
    VidozLogger::print_vidoz_log_string_info(fmt::format(
        "VidozRtcEventHandler onJoinChannelSuccess, connection-channel: {}, connection-uid: {}, "
        "elapsed: {}",
        channel.channel_name, channel.user_id, elapsed));
    ToRender13OnJoinChannelRequest request = onJoinChannelSuccessBasic(elapsed, false);
    request.channel_either_data_info =
        render_13::channel_either_data_info::ChannelDataExInfo{channel};
    request.channel_info_deprecated = channel;
    request.channel_ex_info_deprecated = channel;
    r_13_on_join_channel(std::move(request));
}

void VidozRtcEventHandler::onRejoinChannelSuccess(const Connection& connection, int elapsed) {
    ToRender13OnJoinChannelRequest request = onJoinChannelSuccessBasic(elapsed, true);
    request.channel_either_data_info = render_13::channel_either_data_info::ChannelDataExInfo{
        convert_vidoz_connection_to_proto(connection)};
    r_13_on_join_channel(std::move(request));
}

void VidozRtcEventHandler::onAudioVolumeIndication(const Connection& connection,
                                                   const AudioVolumeInfo* speakers,
                                                   unsigned int count, int total_volume) {
    r_17_on_audio_volume_indication(
        with_channel(onAudioVolumeIndicationBasic(speakers, count, total_volume), connection));
}

void VidozRtcEventHandler::onRtcStats(const Connection& connection, const RtcStats& stats) {
    r_24_on_communication_status(with_channel(onRtcStatsBasic(stats), connection));
}

void VidozRtcEventHandler::onNetworkQuality(const Connection& connection, vidoz::uid_t uid, int tx,
                                            int rx) {
    r_26_on_network_quality(with_channel(onNetworkQualityBasic(uid, tx, rx), connection));
}

void VidozRtcEventHandler::onRemoteVideoStateChanged(const Connection& connection, vidoz::uid_t uid,
                                                     REMOTE_VIDEO_STATE state,
                                                     REMOTE_VIDEO_STATE_REASON reason,
                                                     int elapsed) {
    r_19_on_video_remote_state_changed(
        with_channel(onRemoteVideoStateChangedBasic(uid, state, reason, elapsed), connection));
}

void VidozRtcEventHandler::onUserJoined(const Connection& connection, vidoz::uid_t uid,
                                        int elapsed) {
    VidozLogger::print_vidoz_log_string_info(
        fmt::format("VidozRtcEventHandler onUserJoined with connection: remoteUid: {}, elapsed: {}",
                    uid, elapsed));
    r_15_on_user_joined_channel(with_channel(onUserJoinedBasic(uid, elapsed), connection));
}

void VidozRtcEventHandler::onUserOffline(const Connection& connection, vidoz::uid_t uid,
                                         USER_OFFLINE_REASON_TYPE reason) {
    r_16_on_user_offline(with_channel(onUserOfflineBasic(uid, reason), connection));
}

void VidozRtcEventHandler::onUserMuteAudio(const Connection& connection, vidoz::uid_t uid,
                                           bool muted) {
    r_29_on_user_mute_result(with_channel(onUserMuteAudioBasic(uid, muted), connection));
}

void VidozRtcEventHandler::onUserMuteVideo(const Connection& connection, vidoz::uid_t uid,
                                           bool muted) {
    r_29_on_user_mute_result(with_channel(onUserMuteVideoBasic(uid, muted), connection));
}

void VidozRtcEventHandler::onRemoteAudioStats(const Connection& connection,
                                              const RemoteAudioStats& stats) {
    r_25_on_remote_media_status(with_channel(onRemoteAudioStatsBasic(stats), connection));
}

void VidozRtcEventHandler::onRemoteVideoStats(const Connection& connection,
                                              const RemoteVideoStats& stats) {
    r_25_on_remote_media_status(with_channel(onRemoteVideoStatsBasic(stats), connection));
}

void VidozRtcEventHandler::onConnectionLost(const Connection& connection) {
    render_27::OnConnectionLostExMessage lost;
    lost.channel_connection_ex_info = convert_vidoz_connection_to_proto(connection);
    r_27_on_connection_state_changed(connection_news(
        render_27::connection_info_case_either_data::ConnectionOnLostExCommandData{lost}));
}

void VidozRtcEventHandler::onConnectionInterrupted(const Connection& connection) {
    render_27::OnConnectionInterruptedExMessage interrupted;
    interrupted.channel_connection_ex_info = convert_vidoz_connection_to_proto(connection);
    r_27_on_connection_state_changed(connection_news(
        render_27::connection_info_case_either_data::ConnectionOnInterruptedExCommandData{
            interrupted}));
}

void VidozRtcEventHandler::onConnectionBanned(const Connection& connection) {
    render_27::OnConnectionBannedExMessage banned;
    banned.channel_connection_ex_info = convert_vidoz_connection_to_proto(connection);
    r_27_on_connection_state_changed(connection_news(
        render_27::connection_info_case_either_data::ConnectionOnBannedExCommandData{banned}));
}

void VidozRtcEventHandler::onLocalAudioStateChanged(const Connection& connection,
                                                    LOCAL_AUDIO_STREAM_STATE state,
                                                    LOCAL_AUDIO_STREAM_REASON reason) {
    r_20_on_local_audio_state_changed(
        with_channel(onLocalAudioStateChangedBasic(state, reason), connection));
}

void VidozRtcEventHandler::onRemoteAudioStateChanged(const Connection& connection, vidoz::uid_t uid,
                                                     REMOTE_AUDIO_STATE state,
                                                     REMOTE_AUDIO_STATE_REASON reason,
                                                     int elapsed) {
    r_21_on_remote_audio_state_changed(
        with_channel(onRemoteAudioStateChangedBasic(uid, state, reason, elapsed), connection));
}

void VidozRtcEventHandler::onConnectionStateChanged(const Connection& connection,
                                                    CONNECTION_STATE_TYPE state,
                                                    CONNECTION_CHANGED_REASON_TYPE reason) {
    render_27::ConnectionChangedInfoEx changed;
    changed.connection_base_info = connection_changed_info(state, reason);
    changed.channel_info = convert_vidoz_connection_to_proto(connection);
    r_27_on_connection_state_changed(connection_news(
        render_27::connection_info_case_either_data::ChangedInfoEx{std::move(changed)}));
}

}  // namespace vidoz_adapter
