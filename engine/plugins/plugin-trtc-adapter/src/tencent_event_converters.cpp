#include "tencent_event_converters.hpp"

#include "tencent_render_messages.hpp"
#include "vudo_google_proto/type_facts.hpp"

namespace trtc_adapter {

namespace {

namespace anomalous = tencent_render::to_tencent_render_11_on_tencent_live_anomalous::
    to_tencent_render11_on_tencent_live_anomalous_request;

constexpr std::int32_t kUnknown = -1;

std::int32_t within(std::int32_t value, std::uint32_t highest) {
    return static_cast<std::uint32_t>(value) <= highest ? value : kUnknown;
}

}  // namespace

std::int32_t convert_to_proto_error_code(std::int32_t code) {
    constexpr std::int32_t kErrUnknown = 1;
    return ::vudo_google_proto::enum_from_i32<anomalous::TencentLiveCodeErrorEnum>(code)
               ? code
               : kErrUnknown;
}

std::int32_t convert_to_proto_warn_code(std::int32_t code) {
    constexpr std::int32_t kWarningOnlyInProto = 1;
    if (code == kWarningOnlyInProto) return kUnknown;
    return ::vudo_google_proto::enum_from_i32<anomalous::TencentLiveCodeWarnEnum>(code) ? code
                                                                                        : kUnknown;
}

std::int32_t convert_to_proto_video_stream_type(trtc::TRTCVideoStreamType type) {
    return within(type, 2);
}

std::int32_t convert_to_proto_audio_video_status_type(trtc::TRTCAVStatusType status) {
    return within(status, 2);
}

std::int32_t convert_to_proto_device_type(trtc::TXMediaDeviceType type) { return within(type, 2); }

std::int32_t convert_to_proto_audio_video_changed_reason(trtc::TRTCAVStatusChangeReason reason) {
    return within(reason, 6);
}

std::int32_t convert_to_proto_quality_info_enum(trtc::TRTCQuality quality) {
    return within(quality, 6);
}

std::int32_t convert_to_proto_device_state(trtc::TXMediaDeviceState state) {
    return within(state, 3);
}

}  // namespace trtc_adapter
