/*
 * Converts a publishing command into the linked records that the SDK call reads. The constructor
 * works from the leaves up: it fills the vectors of URLs, users, layouts and watermarks, then
 * stores their addresses and sizes in the target and mixing records. Texts are borrowed as C
 * strings and never copied, so the messages must stay alive and unmodified while the records are
 * in use.
 */
#include "tencent_publish_records.hpp"

#include "tencent_live_logger.hpp"
#include "vudo_google_proto/oneof.hpp"

namespace trtc_adapter {

namespace room_ident_either_data = vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_18_room_enter_leave_tencent::
        to_tencent_live18_room_enter_leave_tencent_request::tencent_room_info::
            room_ident_either_data;

// Modes 1 to 4 are cast directly; 0, 5 or a negative number gives Unknown.
trtc::TRTCPublishMode convert_proto_to_tencent_publish_mode(std::int32_t mode) {
    return mode >= 1 && mode <= 4 ? static_cast<trtc::TRTCPublishMode>(mode)
                                  : trtc::TRTCPublishModeUnknown;
}

// The returned record borrows the user's strings, so the argument must outlive it; a temporary
// would leave dangling pointers.
trtc::TRTCUser convert_proto_rtc_user_to_tencent(const publish_message::TencentRtcUser& user) {
    trtc::TRTCUser record;
    record.userId = user.user_id.c_str();
    const auto& room = user.room_info_data.room_ident_either_data;
    // A missing room is logged but does not stop the conversion: the record still carries the user
    // id, and neither room field is assigned.
    if (!room) {
        TencentLiveLogger::print_tencent_log_string_error(
            "convert_proto_to_tencent_publish_target ROOM_IDENT_EITHER_DATA_NOT_SET err");
    } else if (user.room_info_data.holds_room_id_number()) {
        // Just one of the two room fields is written, according to the alternative held; the other
        // keeps the record's initial value.
        record.intRoomId = std::get<room_ident_either_data::RoomIdNumber>(*room).value;
    } else {
        record.strRoomId = std::get<room_ident_either_data::RoomIdString>(*room).value.c_str();
    }
    return record;
}

trtc::TRTCRect convert_proto_rectangle_to_tencent(const publish_message::TencentRectangle& rect) {
    return trtc::TRTCRect{rect.left, rect.top, rect.right, rect.bottom};
}

TencentPublishRecords::TencentPublishRecords(
    const publish_message::TencentPublishTarget& target,
    const publish_message::TencentEncodeParameter& parameter,
    const publish_message::TencentMixingConfig& mixing) {
    for (const auto& url : target.cdn_url_list)
        m_cdn_urls.push_back({url.rtmp_url.c_str(), url.is_internal_line});
    // The record points into the request's own strings, so the identity is taken in place: a
    // copy of it would be gone before the call reads it.
    static const publish_message::TencentRtcUser kNoIdentity{};
    // The fallback identity is static because the record keeps a pointer to its user id text after
    // this constructor ends.
    m_mix_identity = convert_proto_rtc_user_to_tencent(
        target.tencent_mix_stream_ident ? *target.tencent_mix_stream_ident : kNoIdentity);
    m_target.mode = convert_proto_to_tencent_publish_mode(target.publish_mode);
    // Taken after the loop, since a push_back may move the vector's storage and invalidate an
    // earlier address.
    m_target.cdnUrlList = m_cdn_urls.data();
    m_target.cdnUrlListSize = static_cast<std::uint32_t>(m_cdn_urls.size());
    // This points at a member of the same object, so a copied object would still refer to the
    // original's identity; copying is deleted in the class.
    m_target.mixStreamIdentity = &m_mix_identity;

    // The values are matched by position, so their order must follow the field order of
    // TRTCStreamEncoderParam.
    m_parameter = {parameter.video_encoded_width,       parameter.video_encoded_height,
                   parameter.video_encoded_fps,         parameter.video_encoded_gop,
                   parameter.video_encoded_kbps,        parameter.audio_encoded_sample_rate,
                   parameter.audio_encoded_channel_num, parameter.audio_encoded_kbps,
                   parameter.audio_encoded_codec_type};

    // All fixed users first: the layouts take their addresses only once the vector is complete.
    m_layout_users.reserve(mixing.tencent_video_layout_list.size());
    for (const auto& layout : mixing.tencent_video_layout_list)
        m_layout_users.push_back(convert_proto_rtc_user_to_tencent(layout.fixed_video_user));
    // Runs by index because layout number at belongs to the user stored at the same position in
    // m_layout_users.
    for (std::size_t at = 0; at < mixing.tencent_video_layout_list.size(); ++at) {
        const auto& layout = mixing.tencent_video_layout_list[at];
        trtc::TRTCVideoLayout record;
        record.rect = convert_proto_rectangle_to_tencent(layout.rectangle);
        record.zOrder = layout.z_order;
        // Here 0 means Fill and any other number Fit.
        record.fillMode =
            layout.fill_mode == 0 ? trtc::TRTCVideoFillMode_Fill : trtc::TRTCVideoFillMode_Fit;
        record.backgroundColor = layout.background_color;
        record.placeHolderImage = layout.place_holder_image_url.c_str();
        record.fixedVideoUser = &m_layout_users[at];
        // 2 selects Sub, 1 selects Small, and all other numbers fall back to Big.
        record.fixedVideoStreamType =
            layout.fixed_video_stream_type == 2   ? trtc::TRTCVideoStreamTypeSub
            : layout.fixed_video_stream_type == 1 ? trtc::TRTCVideoStreamTypeSmall
                                                  : trtc::TRTCVideoStreamTypeBig;
        m_layouts.push_back(record);
    }
    for (const auto& user : mixing.tencent_audio_mix_user_list)
        m_audio_users.push_back(convert_proto_rtc_user_to_tencent(user));
    for (const auto& mark : mixing.water_mark_list)
        m_watermarks.push_back({mark.water_mark_url.c_str(),
                                convert_proto_rectangle_to_tencent(mark.tencent_rectangle_field),
                                mark.z_order});
    // The mixing record comes last, when no list will grow any more and the addresses are final.
    // An empty list is passed with size 0, and its pointer must not be read.
    m_mixing.backgroundColor = mixing.background_color;
    m_mixing.backgroundImage = mixing.background_image_url.c_str();
    m_mixing.videoLayoutList = m_layouts.data();
    m_mixing.videoLayoutListSize = static_cast<std::uint32_t>(m_layouts.size());
    m_mixing.audioMixUserList = m_audio_users.data();
    m_mixing.audioMixUserListSize = static_cast<std::uint32_t>(m_audio_users.size());
    m_mixing.watermarkList = m_watermarks.data();
    m_mixing.watermarkListSize = static_cast<std::uint32_t>(m_watermarks.size());
}

}  // namespace trtc_adapter
