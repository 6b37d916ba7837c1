#pragma once
// The live engine's requests to the clients of a type, in three forms (12_0 callback, 12_1
// blocking, 12_2 promise). Each takes the request out of the caller's optional, which is empty on
// return whatever the outcome, and refuses a target outside the declared client types. The
// request waits for its reply at most the "web-socket-request-deadline-sec" setting.
//   request_slot: std::optional<CommandWrapperSendRequestLiveEngine>
//   handler: const std::shared_ptr<LiveEngineResponseHandlerHolder>
//   response_slot (12_1): std::optional<CommandWrapperReceivedResponseLiveEngine>, written on
//   success response_slot (12_2): std::optional<LiveEngineResponsePromise>, refilled on success

#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"

extern "C" {
VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_command_hub_12_0_launch_wrapped_request_live_engine_callback(
    void* request_slot, std::int32_t target_client_type, const void* handler);
VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_command_hub_12_1_launch_wrapped_request_live_engine_blocking(
    void* request_slot, std::int32_t target_client_type, void* response_slot);
VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_command_hub_12_2_launch_wrapped_request_live_engine_promised(
    void* request_slot, std::int32_t target_client_type, void* response_slot);
}
