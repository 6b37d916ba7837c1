// A test plug-in in the command hub's place. Its face-effect entry records the frame's ident,
// whether source and target are one buffer and the sizes, and marks the target in place (byte 4
// becomes 0xEE). Its shared-memory entry records the request and answers the bytes of
// VIDOZ_TEST_HUB_REPLY (url-safe hex), or does not answer when that is "none".

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "frame_record.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_base/plugin_function_forms.hpp"

VUDO_DECLARE_PLUGIN(command_hub)

using vizuzaror_base::StringByteShip;

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_10_0_process_face_effect_video_buffer(const std::uint8_t* ident,
                                                           std::size_t ident_len,
                                                           const std::uint8_t* source_pixels,
                                                           std::uint8_t* target_pixels,
                                                           std::size_t width, std::size_t height,
                                                           std::size_t bytes_per_pixel) {
    record_frame_call("10_0 " +
                      StringByteShip::from_byte_to_string_url_safe(
                          std::span<const std::uint8_t>(ident, ident_len)) +
                      " in-place=" + (source_pixels == target_pixels ? "true" : "false") + " " +
                      std::to_string(width) + "x" + std::to_string(height) + "x" +
                      std::to_string(bytes_per_pixel));
    if (target_pixels && width * height > 1) target_pixels[4] = 0xEE;
    return 0;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_11_0_process_to_native_memory_client_request(const std::uint8_t* request,
                                                                  std::size_t request_len,
                                                                  void* ctx,
                                                                  PluginReplyCallback reply) {
    record_frame_call("11_0 " + StringByteShip::from_byte_to_string_url_safe(
                                    std::span<const std::uint8_t>(request, request_len)));
    const char* planned = std::getenv("VIDOZ_TEST_HUB_REPLY");
    if (!planned || std::string(planned) == "none") return 0;
    const auto bytes = StringByteShip::from_string_url_safe_to_byte(planned);
    if (!bytes) return -1;
    return reply(ctx, bytes->data(), bytes->size());
}
