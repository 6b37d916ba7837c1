#pragma once
// The plug-in's exported service entries that its own glue calls directly: logging, launch
// facts, directories, build information, the window and face-version requests, the instance
// manager, the class-sound record, image requests as files and the experimental-call text.

#include <cstddef>
#include <cstdint>

#include "vudo_base/context_pass.hpp"
#include "vudo_base/error_printer_limit.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_function_forms.hpp"

extern "C" {

// The reply of the instance list: (context, bytes, length).
typedef std::int32_t (*TencentListReply)(void* ctx, const std::uint8_t* data, std::uint64_t len);

VUDO_PLUGIN_EXPORT void plugin_g_trtc_adapter_29_0_print_log_with_level_integer(
    const std::uint8_t* text, std::size_t length, std::uint64_t level);
VUDO_PLUGIN_EXPORT void plugin_g_trtc_adapter_31_0_print_log_limited_with_closure(
    const std::uint8_t* text, std::size_t length, ::vudo_base::PrintTextFunction print);
VUDO_PLUGIN_EXPORT bool plugin_g_trtc_adapter_40_0_get_video_buffer_format_is_rgba();
VUDO_PLUGIN_EXPORT std::size_t plugin_g_trtc_adapter_40_1_get_log_level_enumerate(std::size_t* out);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_40_2_get_build_info_with_proto(
    void* ctx, PluginReplyCallback reply);
// Render commands to the interface page: an encoded CommandToTencentLiveRenderRequest, answered
// through the reply callback later (15_0, at most once) or before returning (15_1).
VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_trtc_adapter_15_0_web_socket_launch_to_render_request_callback(const std::uint8_t* request,
                                                                        std::size_t request_len,
                                                                        void* ctx,
                                                                        PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_trtc_adapter_15_1_web_socket_launch_to_render_request_blocking(const std::uint8_t* request,
                                                                        std::size_t request_len,
                                                                        void* ctx,
                                                                        PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_41_0_generate_user_signature(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_45_0_create_basic_window(
    const std::uint8_t* data, std::size_t length);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_45_1_default_version_config(
    void* ctx, std::int32_t face_category, PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_80_0_get_log_directory_path(
    void* ctx, ::vudo_base::ContextPathCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_80_1_get_storage_directory_path(
    void* ctx, ::vudo_base::ContextPathCallback reply);

VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_0_alloc_instance_manager(void** out);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_1_manager_create_instance(
    void* handle, std::uint64_t* out_index, void* parent);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_2_manager_get_instance(void* handle,
                                                                                std::uint64_t index,
                                                                                void** out);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_3_manager_drop_instance(
    void* handle, std::uint64_t index);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_20_4_manager_list_instance(
    void* handle, void* ctx, TencentListReply reply);

// The command hub's record of stopped class sounds: add an id; ask whether an id is in it.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_53_0_storage_stopped_class_sound_ident(
    std::int32_t ident);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_53_1_class_sound_ident_playable(
    std::int32_t ident, bool* out_playable);

// An encoded image request to the path of its PNG file in the image cache, made first when
// needed: the reply gets the path, or the error text, once before the entry returns. The result
// is the reply's on success; on failure the reply's when below -1, else -1.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_60_0_image_disk_path_from_request(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);

VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_61_0_noise_json_default_struct_to_json(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);
}
