// The plug-in's C entries: the registry hand-over and the entries of the stub table, each
// forwarding to its plugin_g_ twin, except 50_0, which answers a null out pointer with -15 and
// otherwise stores its twin's flag. No exception leaves a twin.

#include "class_sound_ident_state_manager.hpp"
#include "effect_allow_live_process.hpp"
#include "live_engine_online.hpp"
#include "must_crash.hpp"
#include "process_face_effect_video_buffer.hpp"
#include "processor_request_frame_memory.hpp"
#include "random_image_storage.hpp"
#include "video_capture_access.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "wrapped_request_entries.hpp"

VUDO_DECLARE_PLUGIN(command_hub)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_12_0_launch_wrapped_request_live_engine_callback(
    void* request_slot, std::int32_t target_client_type, const void* handler) {
    return plugin_g_command_hub_12_0_launch_wrapped_request_live_engine_callback(
        request_slot, target_client_type, handler);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_command_hub_12_1_launch_wrapped_request_live_engine_blocking
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE) {
    return plugin_g_command_hub_12_1_launch_wrapped_request_live_engine_blocking VUDO_PLUGIN_ARGS(
        VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_command_hub_12_2_launch_wrapped_request_live_engine_promised
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE) {
    return plugin_g_command_hub_12_2_launch_wrapped_request_live_engine_promised VUDO_PLUGIN_ARGS(
        VUDO_PLUGIN_FORM_WRAPPED_REQUEST_FOR_TYPE);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_13_0_live_engine_check_self_online() {
    return plugin_g_command_hub_13_0_live_engine_check_self_online();
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_command_hub_13_1_video_render_web_page_check_self_online_future
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_HANDLE) {
    return plugin_g_command_hub_13_1_video_render_web_page_check_self_online_future(handle);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_command_hub_10_7_must_crash() {
    plugin_g_command_hub_10_7_must_crash();
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_command_hub_50_0_valid_has_video_capture_access
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_OUT_FLAG) {
    if (!out_flag) return -15;
    *out_flag = plugin_g_command_hub_50_0_valid_has_video_capture_access();
    return 0;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_17_0_storage_stopped_class_sound_ident(std::int32_t ident) {
    return plugin_g_command_hub_17_0_storage_stopped_class_sound_ident(ident);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_command_hub_17_1_class_sound_ident_playable(
    std::int32_t ident, bool* out_stopped) {
    return plugin_g_command_hub_17_1_class_sound_ident_playable(ident, out_stopped);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_command_hub_11_1_generate_random_image_buffer
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_RANDOM_IMAGE) {
    return plugin_g_command_hub_11_1_generate_random_image_buffer VUDO_PLUGIN_ARGS(
        VUDO_PLUGIN_FORM_RANDOM_IMAGE);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_command_hub_11_0_process_to_native_memory_client_request
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY) {
    return plugin_g_command_hub_11_0_process_to_native_memory_client_request VUDO_PLUGIN_ARGS(
        VUDO_PLUGIN_FORM_REQUEST_WITH_REPLY);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_command_hub_10_0_process_face_effect_video_buffer(const std::uint8_t* ident,
                                                           std::size_t ident_len,
                                                           const std::uint8_t* source_pixels,
                                                           std::uint8_t* target_pixels,
                                                           std::size_t width, std::size_t height,
                                                           std::size_t bytes_per_pixel) {
    return plugin_g_command_hub_10_0_process_face_effect_video_buffer(
        ident, ident_len, source_pixels, target_pixels, width, height, bytes_per_pixel);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
    plugin_c_command_hub_10_1_effect_allow_live_process_video_buffer
    VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_BYTES) {
    return plugin_g_command_hub_10_1_effect_allow_live_process_video_buffer VUDO_PLUGIN_ARGS(
        VUDO_PLUGIN_FORM_BYTES);
}
