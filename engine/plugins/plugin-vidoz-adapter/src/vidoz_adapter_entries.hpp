#pragma once
// The plug-in's exported service entries that its own glue calls directly: logging, launch
// facts, directories, build information and the camera-access question.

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
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_80_0_get_log_directory_path(
    void* ctx, ::vudo_base::ContextPathCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_vidoz_adapter_80_1_get_storage_directory_path(
    void* ctx, ::vudo_base::ContextPathCallback reply);
}
