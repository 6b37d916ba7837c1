#pragma once
// The plug-in's exported service entries that its own glue calls directly: logging, launch
// facts, directories, build information, the camera-access question, image requests as files
// and the forwarders of frames and shared-memory commands to the frame store and the command hub.

#include <cstddef>
#include <cstdint>

#include "vudo_base/context_pass.hpp"
#include "vudo_base/error_printer_limit.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_function_forms.hpp"

extern "C" {

VUDO_PLUGIN_EXPORT void plugin_g_vidoz_adapter_29_0_print_log_with_level_integer(
    const std::uint8_t* text, std::size_t length, std::uint64_t level);
VUDO_PLUGIN_EXPORT void plugin_g_vidoz_adapter_31_0_print_log_limited_with_closure(
    const std::uint8_t* text, std::size_t length, ::vudo_base::PrintTextFunction print);
VUDO_PLUGIN_EXPORT bool plugin_g_vidoz_adapter_40_0_get_video_buffer_format_is_rgba();
VUDO_PLUGIN_EXPORT std::size_t plugin_g_vidoz_adapter_40_1_get_log_level_enumerate(
    std::size_t* out);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_40_2_get_build_info_with_proto(
    void* ctx, PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT bool plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access();
// The forwarders answer their proxy stub's result: 0 once the target entry was called.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_12_2_shared_memory_writer_write_data(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* pixels,
    std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_pixel,
    std::uint32_t rotation, bool is_rgba);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_12_5_shared_memory_wrapped_command(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_51_0_process_face_video_buffer(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* source_pixels,
    std::uint8_t* target_pixels, std::size_t width, std::size_t height,
    std::size_t bytes_per_pixel);
// An encoded image request to the path of its cached PNG file, delivered through the reply; on
// failure the error text is delivered and the answer is not 0.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_60_0_image_disk_path_from_request(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);
// The render events to the page (a CommandToVidozLiveRenderRequest's encoding), answered
// through the reply callback later (15_0, at most once) or before returning (15_1).
VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_vidoz_adapter_15_0_web_socket_launch_to_render_request_callback(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_vidoz_adapter_15_1_web_socket_launch_to_render_request_blocking(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_80_0_get_log_directory_path(
    void* ctx, ::vudo_base::ContextPathCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_80_1_get_storage_directory_path(
    void* ctx, ::vudo_base::ContextPathCallback reply);
}
