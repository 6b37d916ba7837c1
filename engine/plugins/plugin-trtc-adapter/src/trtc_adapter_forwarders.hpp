#pragma once
// The plug-in's forwarders to other plug-ins that its frame side calls directly: a frame into the
// frame store (12_2), a shared-memory command to the command hub (12_5) and a local frame to the
// hub's face-effect hand-off (51_0). Each answers its proxy stub's result: 0 once the target
// entry was called, -1 when the target plug-in or entry cannot be reached.

#include <cstddef>
#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_function_forms.hpp"

extern "C" {

VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_12_2_shared_memory_writer_write_data(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* pixels,
    std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_pixel,
    std::uint32_t rotation, bool is_rgba);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_12_5_shared_memory_wrapped_command(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_trtc_adapter_51_0_process_face_video_buffer(
    const std::uint8_t* ident, std::size_t ident_len, const std::uint8_t* source_pixels,
    std::uint8_t* target_pixels, std::size_t width, std::size_t height,
    std::size_t bytes_per_pixel);
}
