// A stand-in of the native canvas plug-in for the proxy tests: its three entries answer from
// their arguments, entry 12 through the caller's reply function.
#include <cstddef>
#include <cstdint>
#include <string>

#define DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

using Reply = std::int32_t (*)(void*, const std::uint8_t*, std::size_t);

DOUBLE_EXPORT std::int32_t plugin_c_native_canvas_10_set_rooting_directory_path(
    const std::uint8_t*, std::size_t length) {
    return static_cast<std::int32_t>(length);
}
DOUBLE_EXPORT std::int32_t plugin_c_native_canvas_11_render_video_frame_with_iced_parameter(
    const void* parameter) {
    return parameter == nullptr ? -11 : 11;
}
DOUBLE_EXPORT std::int32_t plugin_c_native_canvas_12_generate_user_signature(
    const std::uint8_t* request, std::size_t request_len, void* context, Reply reply) {
    const std::string signature =
        "signed:" + std::string(reinterpret_cast<const char*>(request), request_len);
    return reply(context, reinterpret_cast<const std::uint8_t*>(signature.data()),
                 signature.size());
}
