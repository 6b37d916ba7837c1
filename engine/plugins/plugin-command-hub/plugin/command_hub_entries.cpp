// The plug-in's C entries: the registry hand-over and the entries of the stub table, each
// forwarding to its plugin_g_ twin. No exception leaves a twin.

#include "live_engine_online.hpp"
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
