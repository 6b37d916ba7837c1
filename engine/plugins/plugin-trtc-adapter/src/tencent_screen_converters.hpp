#pragma once
// The converters between the command schema's screen-sharing records and the cloud's: source
// types, capture properties, BGRA buffers and source records.

#include <cstdint>

#include "tencent_messages.hpp"
#include "trtc_sdk/trtc_types.hpp"

namespace trtc_adapter {

// Window (0), screen (1) and custom (2) pass through both ways; anything else is unknown (-1).
trtc::TRTCScreenCaptureSourceType convert_to_tencent_source_type(std::int32_t type);
std::int32_t convert_to_proto_source_type(trtc::TRTCScreenCaptureSourceType type);
// Mouse, highlight and high performance default to on, colour and width to 0; child windows
// are captured when the field is present and not 0.
trtc::TRTCScreenCaptureProperty convert_to_tencent_property(
    const screen_request::TencentScreenCaptureProperty& property);
// The buffer points into the message's bytes, at most as many as it holds, whatever
// `buffer_size` claims; width and height are the low 32 bits of the size.
trtc::TXImageBuffer convert_to_tencent_image_buffer(
    const screen_response::TencentSourceBuffer& buffer);
// A copy of the cloud's bytes (none for a null buffer).
screen_response::TencentSourceBuffer convert_to_proto_image_buffer(
    const trtc::TXImageBuffer& buffer);
// The record refers to the element's texts and bytes, which must outlive it.
trtc::TRTCScreenCaptureSourceInfo convert_to_tencent_source_info(
    const screen_response::ScreenCaptureSourceElement& element);
screen_response::ScreenCaptureSourceElement convert_to_proto_source_info(
    const trtc::TRTCScreenCaptureSourceInfo& info);

}  // namespace trtc_adapter
