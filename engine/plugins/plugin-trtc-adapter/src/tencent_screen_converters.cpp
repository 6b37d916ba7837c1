#include "tencent_screen_converters.hpp"

#include <algorithm>

namespace trtc_adapter {

trtc::TRTCScreenCaptureSourceType convert_to_tencent_source_type(std::int32_t type) {
    return type >= trtc::TRTCScreenCaptureSourceTypeWindow &&
                   type <= trtc::TRTCScreenCaptureSourceTypeCustom
               ? static_cast<trtc::TRTCScreenCaptureSourceType>(type)
               : trtc::TRTCScreenCaptureSourceTypeUnknown;
}

std::int32_t convert_to_proto_source_type(trtc::TRTCScreenCaptureSourceType type) {
    return convert_to_tencent_source_type(type);
}

trtc::TRTCScreenCaptureProperty convert_to_tencent_property(
    const screen_request::TencentScreenCaptureProperty& property) {
    trtc::TRTCScreenCaptureProperty converted;
    converted.enableCaptureMouse = property.enable_capture_mouse.value_or(true);
    converted.enableHighLight = property.enable_high_light.value_or(true);
    converted.enableHighPerformance = property.enable_high_performance.value_or(true);
    converted.highLightColor = property.high_light_color.value_or(0);
    converted.highLightWidth = property.high_light_width.value_or(0);
    converted.enableCaptureChildWindow = property.enable_capture_child_window.value_or(0) != 0;
    return converted;
}

trtc::TXImageBuffer convert_to_tencent_image_buffer(
    const screen_response::TencentSourceBuffer& buffer) {
    trtc::TXImageBuffer converted;
    converted.buffer = reinterpret_cast<const char*>(buffer.buffer.data());
    converted.length = std::min<std::uint32_t>(buffer.buffer_size,
                                               static_cast<std::uint32_t>(buffer.buffer.size()));
    converted.width = static_cast<std::uint32_t>(buffer.source_size.width);
    converted.height = static_cast<std::uint32_t>(buffer.source_size.height);
    return converted;
}

screen_response::TencentSourceBuffer convert_to_proto_image_buffer(
    const trtc::TXImageBuffer& buffer) {
    screen_response::TencentSourceBuffer converted;
    if (buffer.buffer) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.buffer);
        converted.buffer.assign(bytes, bytes + buffer.length);
        converted.buffer_size = buffer.length;
    }
    converted.source_size.width = buffer.width;
    converted.source_size.height = buffer.height;
    return converted;
}

trtc::TRTCScreenCaptureSourceInfo convert_to_tencent_source_info(
    const screen_response::ScreenCaptureSourceElement& element) {
    trtc::TRTCScreenCaptureSourceInfo info;
    info.type = convert_to_tencent_source_type(element.source_type_enum);
    info.sourceId = reinterpret_cast<void*>(static_cast<std::uintptr_t>(element.source_id));
    info.sourceName = element.source_name.c_str();
    info.thumbBGRA = convert_to_tencent_image_buffer(element.thumb_b_g_r_a_buffer);
    info.iconBGRA = convert_to_tencent_image_buffer(element.icon_b_g_r_a_buffer);
    info.isMinimizeWindow = element.is_minimize_window;
    info.isMainScreen = element.is_main_screen;
    return info;
}

screen_response::ScreenCaptureSourceElement convert_to_proto_source_info(
    const trtc::TRTCScreenCaptureSourceInfo& info) {
    screen_response::ScreenCaptureSourceElement element;
    element.source_type_enum = convert_to_proto_source_type(info.type);
    element.source_id = reinterpret_cast<std::uintptr_t>(info.sourceId);
    element.source_name = info.sourceName ? info.sourceName : "";
    element.thumb_b_g_r_a_buffer = convert_to_proto_image_buffer(info.thumbBGRA);
    element.icon_b_g_r_a_buffer = convert_to_proto_image_buffer(info.iconBGRA);
    element.is_minimize_window = info.isMinimizeWindow;
    element.is_main_screen = info.isMainScreen;
    return element;
}

}  // namespace trtc_adapter
