// The conversions from the command messages to the engine's channel types, shared by the
// channel, media and encoder commands.

#include <array>

#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

using namespace vidoz::rtc;

CLIENT_ROLE_TYPE VidozRtcEngine::c_14_convert_client_role(std::int32_t role) {
    return role == 1 ? CLIENT_ROLE_BROADCASTER : CLIENT_ROLE_AUDIENCE;
}

VIDEO_STREAM_TYPE VidozRtcEngine::c_17_convert_video_stream_type_from_proto_to_vidoz(
    std::int32_t type) {
    // Indexed by value minus 1: the low stream and the six layers keep their value.
    static constexpr std::array<std::int32_t, 9> kTable{1, 0, 0, 4, 5, 6, 7, 8, 9};
    if (type < 1 || type > 9) return VIDEO_STREAM_HIGH;
    return static_cast<VIDEO_STREAM_TYPE>(kTable[type - 1]);
}

CHANNEL_PROFILE_TYPE VidozRtcEngine::c_17_convert_profile_type(std::int32_t profile) {
    return profile == 0 ? CHANNEL_PROFILE_COMMUNICATION : CHANNEL_PROFILE_LIVE_BROADCASTING;
}

ChannelMediaOptions VidozRtcEngine::c_17_set_join_channel_media_option_from_proto(
    const ChannelMediaOption& o) {
    ChannelMediaOptions out;
    const auto copy = [](auto& target, const auto& source) {
        if (source) target = *source;
    };
    copy(out.publishCameraTrack, o.o_10_publish_camera_track);
    copy(out.publishSecondaryCameraTrack, o.o_11_publish_secondary_camera_track);
    copy(out.publishMicrophoneTrack, o.o_12_publish_micro_phone_track);
    copy(out.publishScreenTrack, o.o_13_publish_screen_track);
    copy(out.publishSecondaryScreenTrack, o.o_14_publish_secondary_screen_track);
    copy(out.publishCustomAudioTrack, o.o_15_publish_custom_audio_track);
    // The deprecated echo-cancelled custom audio track has no engine option.
    copy(out.publishCustomVideoTrack, o.o_20_publish_custom_video_track);
    copy(out.publishEncodedVideoTrack, o.o_21_publish_encoded_video_track);
    copy(out.publishMediaPlayerAudioTrack, o.o_22_publish_media_player_audio_track);
    copy(out.publishMediaPlayerVideoTrack, o.o_23_publish_media_player_video_track);
    copy(out.publishTranscodedVideoTrack, o.o_24_publish_transcode_video_track);
    copy(out.autoSubscribeAudio, o.o_25_auto_subscribe_audio);
    copy(out.autoSubscribeVideo, o.o_26_auto_subscribe_video);
    copy(out.enableAudioRecordingOrPlayout, o.o_28_enable_audio_recording_or_play_out);
    copy(out.publishMediaPlayerId, o.o_29_publish_media_player_id);
    if (o.o_30_client_role_type)
        out.clientRoleType = c_14_convert_client_role(*o.o_30_client_role_type);
    if (o.o_31_audience_latency_level)
        out.audienceLatencyLevel = *o.o_31_audience_latency_level == 1
                                       ? AUDIENCE_LATENCY_LEVEL_LOW_LATENCY
                                       : AUDIENCE_LATENCY_LEVEL_ULTRA_LOW_LATENCY;
    if (o.o_32_default_video_stream_type)
        out.defaultVideoStreamType =
            c_17_convert_video_stream_type_from_proto_to_vidoz(*o.o_32_default_video_stream_type);
    if (o.o_33_channel_profile)
        out.channelProfile = c_17_convert_profile_type(*o.o_33_channel_profile);
    copy(out.audioDelayMs, o.o_34_audio_delay_ms);
    copy(out.mediaPlayerAudioDelayMs, o.o_35_media_player_audio_delay_ms);
    if (o.o_36_token) out.token = o.o_36_token->c_str();
    copy(out.enableBuiltInMediaEncryption, o.o_37_enable_built_in_media_encryption);
    copy(out.publishRhythmPlayerTrack, o.o_38_publish_rhythm_player_track);
    copy(out.isInteractiveAudience, o.o_39_is_interactive_audience);
    copy(out.customVideoTrackId, o.o_40_custom_video_track_id);
    copy(out.isAudioFilterable, o.o_41_is_audio_filterable);
    return out;
}

RtcConnection VidozRtcEngine::c_17_convert_to_vidoz_rtc_connection(const ChannelJoinedInfo& info) {
    return RtcConnection{info.channel_name.c_str(), info.user_id};
}

}  // namespace vidoz_adapter
