// The plug-in's C entries: registry hand-over, window creation, texture helpers, the command
// loop of the main-thread channel, the log export and the pixel format.

#include <cstdint>

#include "context_loop_manager.hpp"
#include "dock_icon/activation_policy.hpp"
#include "texture_helpers.hpp"
#include "vudo_base/logger_export.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_image_debugger/face_channel_system/command_loop_export.hpp"
#include "vudo_proto_helpers/plugin_live_closure_proto_export.hpp"

using vudo_image_debugger::CommandLoopExport;

// Exposes the plug-in as C functions that forward their arguments and hand back the result
// unchanged. Window creation enters through a plugin_c entry, goes to ContextLoopManager and comes
// back through the plugin_g entries 40_0 and 40_1 to reach the command loop. The work sent that
// way runs on the thread that is inside the block_local_render entry. The GLFW set-up, the texture
// code and the logger likewise call plugin_g entries of this plug-in.
VUDO_DECLARE_PLUGIN(window_pump)

VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_INTEGER(plugin_g_window_pump_20_0_print_log_with_level_integer)

extern "C" {

// On macOS the prohibited policy keeps the process out of the Dock and from being activated. The
// GLFW set-up calls this after creating the window and passes a nonzero result on.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_window_pump_10_hide_mac_dock_icon() {
    return dock_icon::set_activation_policy(dock_icon::kActivationPolicyProhibited);
}

// Asked anew at each texture transfer, so an upload and its read-back match only while the answer
// stays the same.
VUDO_PLUGIN_EXPORT bool plugin_g_window_pump_50_0_get_video_buffer_format_is_rgba() {
    return vudo_proto_helpers::PluginLiveClosureProtoExport::get_video_buffer_format_is_rgba();
}

// What opaque points to has to live until init has run, which may be after the sender stopped
// waiting. The response slot receives the handle to wait on.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_window_pump_40_0_command_send_basic_init(
    void* opaque, std::int32_t (*init)(void*), std::int32_t (*make_current)(void*),
    void** response_slot) {
    return CommandLoopExport::command_context_loop_40_0_command_send_basic_init(
        opaque, init, make_current, response_slot);
}

VUDO_PLUGIN_EXPORT std::int32_t plugin_g_window_pump_40_1_manager_send_receive_poll_event(
    void* opaque, std::int32_t (*poll)(void*), std::uint64_t interval_micros) {
    return CommandLoopExport::command_context_loop_40_1_manager_send_receive_poll_event(
        opaque, poll, interval_micros);
}

// Takes no deadline, unlike the wait inside window creation.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_window_pump_40_2_command_receive_response(void* response) {
    return CommandLoopExport::command_context_loop_40_2_command_receive_response(response);
}

// The calling thread becomes the loop's thread and stays in here while the loop runs. GLFW wants
// its set-up and polling on the main thread, so that is the thread to call from.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_window_pump_40_3_manager_block_local_render() {
    return CommandLoopExport::command_main_loop_12_manager_block_local_render();
}

}  // extern "C"

// The request bytes are copied before they are sent, so the caller may free them on return even
// after a timeout. The slot is written only when the loop answered 0.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_window_pump_24_1_create_window_pointer_context(
    const std::uint8_t* request, std::size_t request_len, void** window_slot) {
    return ContextLoopManager::m_closure_init_window(request, request_len, window_slot);
}

// Takes the same path without a slot, for callers that need the window to exist but not its
// address.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_window_pump_25_0_create_window_context(
    const std::uint8_t* data, std::size_t length) {
    return ContextLoopManager::m_closure_init_window(data, length, nullptr);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_window_pump_25_1_generate_texture_id(
    std::uint32_t* out_texture_name) {
    return TextureHelpers::generate_texture_id(out_texture_name);
}

// Has to be called where the context is current, which window creation arranges on the loop's
// thread; a thread without one gets -106.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_window_pump_25_2_image_to_texture(
    const std::uint8_t* pixels, std::size_t width, std::size_t height, std::uint32_t texture_name) {
    return TextureHelpers::image_to_texture(pixels, width, height, texture_name);
}

// Width and height give the room in pixels, not a region to read: 3 x 3 promises 36 bytes.
extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_window_pump_25_3_texture_to_image(
    std::uint32_t texture_name, std::uint8_t* pixels, std::size_t width, std::size_t height) {
    return TextureHelpers::texture_to_image(texture_name, pixels, width, height);
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_window_pump_40_3_manager_block_local_render() {
    return plugin_g_window_pump_40_3_manager_block_local_render();
}
