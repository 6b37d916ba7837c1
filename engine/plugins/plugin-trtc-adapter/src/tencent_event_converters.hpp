#pragma once
// The SDK's values as the render commands' enumerations: a value the schema declares passes
// unchanged, any other becomes the enumeration's unknown value. Ranges are tested on the value
// taken as unsigned, so a negative SDK value always gets the fallback.

#include <cstdint>

#include "trtc_sdk/trtc_callbacks.hpp"

namespace trtc_adapter {

// Any value of the schema's error codes, else 1 (ERR_UNKNOWN).
std::int32_t convert_to_proto_error_code(std::int32_t code);
// Any value of the schema's warning codes but -1 and 1, else -1 (WARNING_UNKNOWN).
std::int32_t convert_to_proto_warn_code(std::int32_t code);
// 0 to 2 pass, else -1 for each of these.
std::int32_t convert_to_proto_video_stream_type(trtc::TRTCVideoStreamType type);
std::int32_t convert_to_proto_audio_video_status_type(trtc::TRTCAVStatusType status);
std::int32_t convert_to_proto_device_type(trtc::TXMediaDeviceType type);
// 0 to 6 pass, else -1 for each of these.
std::int32_t convert_to_proto_audio_video_changed_reason(trtc::TRTCAVStatusChangeReason reason);
std::int32_t convert_to_proto_quality_info_enum(trtc::TRTCQuality quality);
// 0 to 3 pass, else -1.
std::int32_t convert_to_proto_device_state(trtc::TXMediaDeviceState state);

}  // namespace trtc_adapter
