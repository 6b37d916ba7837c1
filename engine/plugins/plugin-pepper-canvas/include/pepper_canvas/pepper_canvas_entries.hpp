#pragma once
// The plug-in's C entries. The render instances of this library are their only callers; the
// library exports them beside its Pepper entries.

#include <cstddef>
#include <cstdint>

#include "vudo_base/error_printer_limit.hpp"
#include "vudo_base/plugin_entry_points.hpp"

// The copy routine of a frame read: (context, first pixel byte, width, height, rotation,
// is-RGBA) with width x height x 4 pixel bytes valid during the call; 0 accepts the frame.
using PepperReadDataClosure = std::int32_t (*)(void* ctx, const std::uint8_t* data,
                                               std::uint64_t width, std::uint64_t height,
                                               std::uint64_t rotation, bool is_rgba);

extern "C" {

// The embed's "reader_info", "pepper_arg" and "id" texts (pointer and byte length each): the
// process's settings, parameters and channel reader; 0, or -1 with the error logged.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_pepper_canvas_10_0_register_web_socket_logic(
    const std::uint8_t* reader_info, std::size_t reader_info_length, const std::uint8_t* pepper_arg,
    std::size_t pepper_arg_length, const std::uint8_t* id, std::size_t id_length);

// The newest frame of the process's channel, handed to `closure` in place; 0, or -1 with the
// error through the throttled printer.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_pepper_canvas_20_0_memory_channel_reader_read_data(
    void* ctx, PepperReadDataClosure closure);

// Level 1 error, 2 warn, 3 info, 4 debug, 5 trace (any other: debug).
VUDO_PLUGIN_EXPORT void plugin_g_pepper_canvas_29_0_print_log_with_level_integer(
    const std::uint8_t* text, std::size_t length, std::uint64_t level);

VUDO_PLUGIN_EXPORT void plugin_g_pepper_canvas_31_0_print_log_limited_with_closure(
    const std::uint8_t* text, std::size_t length, vudo_base::PrintTextFunction print);
}
