#include "vidoz_rtc_event_builders.hpp"

#include <cstdint>

#include "vidoz_rtc_engine.hpp"
#include "vidoz_rtc_event_conversions.hpp"

namespace vidoz_adapter {

using namespace vidoz::rtc;

ToRender13OnJoinChannelRequest onJoinChannelSuccessBasic(int elapsed, bool rejoin) {
    ToRender13OnJoinChannelRequest request;
    request.elapsed_time_ms = static_cast<std::uint32_t>(elapsed);
    request.re_join = rejoin;
    return request;
}

ToRender15OnUserJoinedChannelRequest onUserJoinedBasic(vidoz::uid_t uid, int elapsed) {
    ToRender15OnUserJoinedChannelRequest request;
    request.user_id = uid;
    request.elapsed_ms = static_cast<std::uint32_t>(elapsed);
    return request;
}

ToRender16OnUserOfflineRequest onUserOfflineBasic(vidoz::uid_t uid,
                                                  USER_OFFLINE_REASON_TYPE reason) {
    ToRender16OnUserOfflineRequest request;
    request.user_id = uid;
    if (const auto known = convert_offline_reason(reason)) request.reason = *known;
    return request;
}

ToRender17OnAudioVolumeIndicationRequest onAudioVolumeIndicationBasic(
    const AudioVolumeInfo* speakers, unsigned int count, int total_volume) {
    ToRender17OnAudioVolumeIndicationRequest request;
    for (unsigned int i = 0; speakers != nullptr && i < count; ++i) {
        auto& entry = request.speaker_info_vec.emplace_back();
        entry.user_id = speakers[i].uid;
        entry.volume = speakers[i].volume;
        entry.activity_state = speakers[i].vad;
        entry.verez_pitch = speakers[i].voicePitch;
    }
    if (count >= 1) request.total_volume = static_cast<std::uint32_t>(total_volume);
    return request;
}

ToRender18OnVideoLocalStateChangedRequest onLocalVideoStateChangedBasic(
    vidoz::media::VIDEO_SOURCE_TYPE source, LOCAL_VIDEO_STREAM_STATE state,
    LOCAL_VIDEO_STREAM_REASON reason) {
    ToRender18OnVideoLocalStateChangedRequest request;
    request.video_source_type_field =
        VidozRtcEngine::c_37_convert_video_source_type_enum_to_proto(source);
    request.local_video_stream_field_state = convert_state(state);
    request.local_video_stream_field_error = convert_local_video_stream_reason(reason);
    return request;
}

ToRender19OnVideoRemoteStateChangedRequest onRemoteVideoStateChangedBasic(
    vidoz::uid_t uid, REMOTE_VIDEO_STATE state, REMOTE_VIDEO_STATE_REASON reason, int elapsed) {
    ToRender19OnVideoRemoteStateChangedRequest request;
    request.remote_user_id = uid;
    request.video_remote_stream_field_state = convert_state(state);
    request.video_remote_stream_field_reason = convert_reason(reason);
    request.elapsed_ms = static_cast<std::uint32_t>(elapsed);
    return request;
}

ToRender20OnLocalAudioStateChangedRequest onLocalAudioStateChangedBasic(
    LOCAL_AUDIO_STREAM_STATE state, LOCAL_AUDIO_STREAM_REASON reason) {
    ToRender20OnLocalAudioStateChangedRequest request;
    request.audio_local_stream_field_state = convert_state(state);
    request.audio_stream_local_field_error = convert_local_audio_stream_reason(reason);
    return request;
}

ToRender21OnRemoteAudioStateChangedRequest onRemoteAudioStateChangedBasic(
    vidoz::uid_t uid, REMOTE_AUDIO_STATE state, REMOTE_AUDIO_STATE_REASON reason, int elapsed) {
    ToRender21OnRemoteAudioStateChangedRequest request;
    request.remote_user_id = uid;
    request.remote_audio_stream_field_state = convert_state(state);
    request.remote_stream_audio_field_reason = convert_reason(reason);
    request.elapsed_ms = static_cast<std::uint32_t>(elapsed);
    return request;
}

ToRender24OnCommunicationStatusRequest onRtcStatsBasic(const RtcStats& s) {
    ToRender24OnCommunicationStatusRequest r;
    r.duration_10 = s.duration;
    r.tx_bytes_11 = s.txBytes;
    r.rx_bytes_12 = s.rxBytes;
    r.tx_audio_bytes_13 = s.txAudioBytes;
    r.tx_video_bytes_14 = s.txVideoBytes;
    r.rx_audio_bytes_15 = s.rxAudioBytes;
    r.rx_video_bytes_16 = s.rxVideoBytes;
    r.tx_k_bit_rate_17 = s.txKBitRate;
    r.rx_k_bit_rate_18 = s.rxKBitRate;
    r.rx_audio_k_bit_rate_19 = s.rxAudioKBitRate;
    r.tx_audio_k_bit_rate_20 = s.txAudioKBitRate;
    r.rx_video_k_bit_rate_21 = s.rxVideoKBitRate;
    r.tx_video_k_bit_rate_22 = s.txVideoKBitRate;
    r.last_time_ms_delay_23 = s.lastmileDelay;
    r.user_count_24 = s.userCount;
    r.cpu_app_usage_25 = s.cpuAppUsage;
    r.cpu_total_usage_26 = s.cpuTotalUsage;
    r.gateway_rtt_27 = s.gatewayRtt;
    r.memory_app_usage_ratio_28 = s.memoryAppUsageRatio;
    r.memory_total_usage_ratio_29 = s.memoryTotalUsageRatio;
    r.memory_app_usage_in_k_bytes_30 = s.memoryAppUsageInKbytes;
    r.connect_time_ms_31 = s.connectTimeMs;
    r.first_audio_packet_duration_32 = s.firstAudioPacketDuration;
    r.first_video_packet_duration_33 = s.firstVideoPacketDuration;
    r.first_video_key_frame_packet_duration_34 = s.firstVideoKeyFramePacketDuration;
    r.packets_before_first_key_frame_packet_35 = s.packetsBeforeFirstKeyFramePacket;
    r.first_audio_packet_duration_after_unmute_36 = s.firstAudioPacketDurationAfterUnmute;
    r.first_video_packet_duration_after_unmute_37 = s.firstVideoPacketDurationAfterUnmute;
    r.first_video_key_frame_packet_duration_after_unmute_38 =
        s.firstVideoKeyFramePacketDurationAfterUnmute;
    r.first_video_key_frame_decoded_duration_after_unmute_39 =
        s.firstVideoKeyFrameDecodedDurationAfterUnmute;
    r.first_video_key_frame_rendered_duration_after_unmute_40 =
        s.firstVideoKeyFrameRenderedDurationAfterUnmute;
    r.tx_packet_loss_rate_41 = s.txPacketLossRate;
    r.rx_packet_loss_rate_42 = s.rxPacketLossRate;
    return r;
}

ToRender25OnRemoteMediaStatusRequest onRemoteAudioStatsBasic(const RemoteAudioStats& s) {
    render_25::RemoteAudioStatus a;
    a.uid = s.uid;
    a.quality = s.quality;
    a.network_transport_delay = s.networkTransportDelay;
    a.jitter_buffer_delay = s.jitterBufferDelay;
    a.audio_loss_rate = s.audioLossRate;
    a.num_channels = s.numChannels;
    a.received_sample_rate = s.receivedSampleRate;
    a.received_bitrate = s.receivedBitrate;
    a.total_frozen_time = s.totalFrozenTime;
    a.frozen_rate = s.frozenRate;
    a.mos_value = s.mosValue;
    a.total_active_time = s.totalActiveTime;
    a.publish_duration = s.publishDuration;
    a.qoe_quality = convert_quality_type_from_vidoz_to_proto(s.qoeQuality);
    a.quality_changed_reason = convert_pool_reason_from_vidoz_to_proto(s.qualityChangedReason);
    ToRender25OnRemoteMediaStatusRequest request;
    request.remote_case_media_status_either_data =
        render_25::remote_case_media_status_either_data::RemoteAudioFieldStatus{a};
    return request;
}

ToRender25OnRemoteMediaStatusRequest onRemoteVideoStatsBasic(const RemoteVideoStats& s) {
    render_25::RemoveVideoStatus v;
    v.uid = s.uid;
    v.width = s.width;
    v.height = s.height;
    v.received_bitrate = s.receivedBitrate;
    v.decoder_output_frame_rate = s.decoderOutputFrameRate;
    v.rendered_output_frame_rate = s.rendererOutputFrameRate;
    v.frame_loss_rate = s.frameLossRate;
    v.packet_loss_rate = s.packetLossRate;
    v.rx_stream_type = convert_video_stream_type_to_proto(s.rxStreamType);
    v.total_frozen_time = s.totalFrozenTime;
    v.frozen_rate = s.frozenRate;
    v.av_sync_time_ms = s.avSyncTimeMs;
    v.total_active_time = s.totalActiveTime;
    v.publish_duration = s.publishDuration;
    v.mos_value = s.mosValue;
    v.rx_video_bytes = s.rxVideoBytes;
    ToRender25OnRemoteMediaStatusRequest request;
    request.remote_case_media_status_either_data =
        render_25::remote_case_media_status_either_data::RemoteVideoFieldStatus{v};
    return request;
}

ToRender26OnNetworkQualityRequest onNetworkQualityBasic(vidoz::uid_t uid, int tx, int rx) {
    ToRender26OnNetworkQualityRequest request;
    request.user_id = uid;
    request.tx_quality = tx;
    request.rx_quality = rx;
    return request;
}

ToRender29OnUserMuteResultRequest onUserMuteAudioBasic(vidoz::uid_t uid, bool muted) {
    ToRender29OnUserMuteResultRequest request;
    request.user_id = uid;
    request.user_mute_either_data = render_29::user_mute_either_data::AudioMuteResult{muted};
    return request;
}

ToRender29OnUserMuteResultRequest onUserMuteVideoBasic(vidoz::uid_t uid, bool muted) {
    ToRender29OnUserMuteResultRequest request;
    request.user_id = uid;
    request.user_mute_either_data = render_29::user_mute_either_data::VideoMuteResult{muted};
    return request;
}

render_27::ConnectionChangedInfo connection_changed_info(CONNECTION_STATE_TYPE state,
                                                         CONNECTION_CHANGED_REASON_TYPE reason) {
    render_27::ConnectionChangedInfo info;
    info.connection_state_type_field_enum = convert_state_type_from_vidoz_to_proto(state);
    info.connection_changed_reason_field_enum = convert_changed_reason_from_vidoz_to_proto(reason);
    return info;
}

}  // namespace vidoz_adapter
