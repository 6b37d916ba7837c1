#pragma once
// The add-on's C entries that its JavaScript functions and its logger call: creation with the
// verez relay's online check, the receiver's registration, sending one frame and log lines.
// Texts are UTF-8 bytes with a length and no terminator. No exception leaves an entry.

#include <cstddef>
#include <cstdint>

#include "vudo_base/error_printer_limit.hpp"
#include "vudo_base/plugin_function_forms.hpp"

#define VEREZ_ADDON_EXPORT extern "C" __attribute__((visibility("default")))

// Sets the root directory, the log level (trimmed, lower-cased) and the host version text, each
// unless the process has it already (a null text skips its setting); builds the logger; checks
// that the verez relay is online and writes its listening port through `out_port`; arms crash
// capture. 0, or -1 with the failure logged: a text that is not UTF-8, a null port, a relay that
// cannot be reached or leaves the port at 0, or crash capture that cannot be armed (on this and
// every later call). Settings applied before a failure stay.
VEREZ_ADDON_EXPORT std::int32_t plugin_g_verez_addon_10_0_create_node_plugin_once(
    const std::uint8_t* working_directory, std::size_t working_directory_len,
    const std::uint8_t* log_level, std::size_t log_level_len, const std::uint8_t* extra_version,
    std::size_t extra_version_len, std::uint16_t* out_port);
// Hands the relay the audio-frame callback: 0 when the relay's entry was called, -1 when the
// relay cannot be reached.
VEREZ_ADDON_EXPORT std::int32_t plugin_g_verez_addon_10_1_register_receive_audio_data(
    PluginAudioReceiverCallback receiver);
// Hands the relay one frame of the user's audio, its ten arguments unchanged: 0 when the
// relay's entry was called, -1 when the relay cannot be reached.
VEREZ_ADDON_EXPORT std::int32_t plugin_g_verez_addon_11_0_send_connection_user_audio_data(
    const std::uint8_t* user_ident, std::size_t user_ident_len, const std::uint8_t* audio,
    std::size_t audio_len, std::uint32_t capture_time_ms, std::int64_t presentation_time_ms,
    std::size_t samples_per_channel_10ms, std::size_t bytes_per_sample, std::size_t channel_count,
    std::uint32_t sample_rate);
// A log line at the level the name gives ("error", "warn", "info", "debug", "trace" in any
// letter case; any other name: debug).
VEREZ_ADDON_EXPORT void plugin_g_verez_addon_30_0_print_log_with_level_string(
    const std::uint8_t* text, std::size_t length, const std::uint8_t* level,
    std::size_t level_length);
// A log line at level 1 error, 2 warn, 3 info, 4 debug, 5 trace; any other number: debug.
VEREZ_ADDON_EXPORT void plugin_g_verez_addon_30_1_print_log_with_integer(const std::uint8_t* text,
                                                                         std::size_t length,
                                                                         std::uint64_t level);
// An error line through the throttled printer, keyed by the print callback.
VEREZ_ADDON_EXPORT void plugin_g_verez_addon_31_0_print_limited_log_error_with_closure(
    const std::uint8_t* text, std::size_t length, vudo_base::PrintTextFunction print);
