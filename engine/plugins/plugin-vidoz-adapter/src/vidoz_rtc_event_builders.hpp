#pragma once
// The render events' requests built from a callback's arguments, shared by the plain and the
// connection forms of the callback (which add the channel afterwards).

#include <utility>

#include "vidoz_render_messages.hpp"
#include "vidoz_sdk/vidoz_rtc_types.hpp"

namespace vidoz_adapter {

ToRender13OnJoinChannelRequest onJoinChannelSuccessBasic(int elapsed, bool rejoin);
ToRender15OnUserJoinedChannelRequest onUserJoinedBasic(vidoz::uid_t uid, int elapsed);
ToRender16OnUserOfflineRequest onUserOfflineBasic(vidoz::uid_t uid,
                                                  vidoz::rtc::USER_OFFLINE_REASON_TYPE reason);
ToRender17OnAudioVolumeIndicationRequest onAudioVolumeIndicationBasic(
    const vidoz::rtc::AudioVolumeInfo* speakers, unsigned int count, int total_volume);
ToRender18OnVideoLocalStateChangedRequest onLocalVideoStateChangedBasic(
    vidoz::media::VIDEO_SOURCE_TYPE source, vidoz::rtc::LOCAL_VIDEO_STREAM_STATE state,
    vidoz::rtc::LOCAL_VIDEO_STREAM_REASON reason);
ToRender19OnVideoRemoteStateChangedRequest onRemoteVideoStateChangedBasic(
    vidoz::uid_t uid, vidoz::rtc::REMOTE_VIDEO_STATE state,
    vidoz::rtc::REMOTE_VIDEO_STATE_REASON reason, int elapsed);
ToRender20OnLocalAudioStateChangedRequest onLocalAudioStateChangedBasic(
    vidoz::rtc::LOCAL_AUDIO_STREAM_STATE state, vidoz::rtc::LOCAL_AUDIO_STREAM_REASON reason);
ToRender21OnRemoteAudioStateChangedRequest onRemoteAudioStateChangedBasic(
    vidoz::uid_t uid, vidoz::rtc::REMOTE_AUDIO_STATE state,
    vidoz::rtc::REMOTE_AUDIO_STATE_REASON reason, int elapsed);
ToRender24OnCommunicationStatusRequest onRtcStatsBasic(const vidoz::rtc::RtcStats& stats);
ToRender25OnRemoteMediaStatusRequest onRemoteAudioStatsBasic(
    const vidoz::rtc::RemoteAudioStats& stats);
ToRender25OnRemoteMediaStatusRequest onRemoteVideoStatsBasic(
    const vidoz::rtc::RemoteVideoStats& stats);
ToRender26OnNetworkQualityRequest onNetworkQualityBasic(vidoz::uid_t uid, int tx, int rx);
ToRender29OnUserMuteResultRequest onUserMuteAudioBasic(vidoz::uid_t uid, bool muted);
ToRender29OnUserMuteResultRequest onUserMuteVideoBasic(vidoz::uid_t uid, bool muted);
// A connection state change as event 27 carries it, with or without the connection.
render_27::ConnectionChangedInfo connection_changed_info(
    vidoz::rtc::CONNECTION_STATE_TYPE state, vidoz::rtc::CONNECTION_CHANGED_REASON_TYPE reason);
// Event 27 holding one of its kinds of connection news.
template <class Member>
ToRender27OnConnectionStateChangedRequest connection_news(Member member) {
    ToRender27OnConnectionStateChangedRequest request;
    request.connection_info_case_either_data = std::move(member);
    return request;
}

}  // namespace vidoz_adapter
