#pragma once
// The TRTC records of one publishing call, built from the command's messages in containers that
// this object owns and that stay unchanged until the SDK call returns. Every user record is
// stored before any address is taken, so each layout keeps pointing at its own fixed user. Texts
// point into the request message, which outlives the call.

#include <vector>

#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/to_tencent_live_24_instance_config.msg.hpp"
#include "trtc_sdk/trtc_types.hpp"

namespace trtc_adapter {

namespace publish_message = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_24_instance_config::
        to_tencent_live24_instance_config_request::start_publish_media_stream_message;

class TencentPublishRecords {
  public:
    TencentPublishRecords(const publish_message::TencentPublishTarget& target,
                          const publish_message::TencentEncodeParameter& parameter,
                          const publish_message::TencentMixingConfig& mixing);
    TencentPublishRecords(const TencentPublishRecords&) = delete;
    TencentPublishRecords& operator=(const TencentPublishRecords&) = delete;

    trtc::TRTCPublishTarget* target() { return &m_target; }
    trtc::TRTCStreamEncoderParam* parameter() { return &m_parameter; }
    trtc::TRTCStreamMixingConfig* mixing() { return &m_mixing; }

  private:
    std::vector<trtc::TRTCPublishCdnUrl> m_cdn_urls;
    trtc::TRTCUser m_mix_identity;
    trtc::TRTCPublishTarget m_target;
    trtc::TRTCStreamEncoderParam m_parameter;
    std::vector<trtc::TRTCUser> m_layout_users;
    std::vector<trtc::TRTCVideoLayout> m_layouts;
    std::vector<trtc::TRTCUser> m_audio_users;
    std::vector<trtc::TRTCWatermark> m_watermarks;
    trtc::TRTCStreamMixingConfig m_mixing;
};

trtc::TRTCPublishMode convert_proto_to_tencent_publish_mode(std::int32_t mode);
trtc::TRTCUser convert_proto_rtc_user_to_tencent(const publish_message::TencentRtcUser& user);
trtc::TRTCRect convert_proto_rectangle_to_tencent(const publish_message::TencentRectangle& rect);

}  // namespace trtc_adapter
