#pragma once
// The add-on's C entries that its Node-API glue calls directly: log lines, reader addresses
// and frame reads. Each runs its manager operation to completion on the calling thread and
// answers 0, or -1 for a logged failure; the direct read answers -2 when its failure went to
// the throttled error printer.

#include <cstddef>
#include <cstdint>

#include "frame_reader/frame_reader_reader_manager.hpp"
#include "vudo_base/error_printer_limit.hpp"

#define FRAME_READER_EXPORT extern "C" __attribute__((visibility("default")))

FRAME_READER_EXPORT void plugin_g_frame_reader_30_0_print_log_with_level_string(
    const std::uint8_t* text, std::size_t length, const std::uint8_t* level,
    std::size_t level_length);
FRAME_READER_EXPORT void plugin_g_frame_reader_31_0_print_limited_log_error_with_closure(
    const std::uint8_t* text, std::size_t length, vudo_base::PrintTextFunction print);
FRAME_READER_EXPORT std::int32_t
plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info(const std::uint8_t* text,
                                                                      std::size_t length,
                                                                      std::uint64_t* out_address);
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_40_01_drop_frame_reader_with_address(
    std::uint64_t address);
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_40_02_read_data_from_cached_address(
    std::uint64_t address, std::uint64_t* out_width, std::uint64_t* out_height,
    std::uint64_t* out_size, std::uint64_t* out_rotation, bool* out_is_rgba, void* ctx,
    frame_reader::FrameSetterFunction setter);
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_40_03_read_data_from_address(
    std::uint64_t address, std::uint64_t* out_width, std::uint64_t* out_height,
    std::uint64_t* out_size, std::uint64_t* out_rotation, bool* out_is_rgba, void* ctx,
    frame_reader::FrameSetterFunction setter);
// A test image from the command hub's generator (the one size value is the requested width,
// height and the generator's ident); the frame size, rotation 0 and RGBA are written whatever
// the hub answered. 0 when the hub's entry was called, -1 when it could not be reached.
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_40_04_rand_data_from_cached_address(
    std::uint64_t size, std::uint64_t* out_width, std::uint64_t* out_height,
    std::uint64_t* out_size, std::uint64_t* out_rotation, bool* out_is_rgba, void* ctx,
    frame_reader::FrameSetterFunction setter);
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_41_00_print_address_with_integer(
    std::uint64_t value, std::uint64_t* out_value);
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_42_00_test_log_all_readers();

// A periodic callback of 50_00, called with its context; a non-zero result is logged.
using IntervalCallbackFunction = std::int32_t (*)(void* ctx);
// Calls `callback` with `ctx` on the add-on's runtime at once and then every `period` micro-seconds
// (ticks missed while a call ran come back to back) until the task ticket written to `out_ticket`
// is cancelled. 0, or -1 with the slot untouched (a null slot or callback, a period of 0, a runtime
// that refused the task).
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_50_00_spawn_micro_sec_async_task(
    void* ctx, std::uint64_t period, void** out_ticket, IntervalCallbackFunction callback);
// Ends the task of a ticket from 50_00 without waiting for it: a tick that is already due may
// still be delivered. A null or unknown ticket does nothing. Always 0.
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_51_00_cancel_async_task(void* ticket);

// Registers the add-on's settings (root path, log suffix, log level, console output, extra
// version information; a null text skips its setting), builds its logger, empties its readers
// and arms crash capture. Only the log suffix changes on later calls.
FRAME_READER_EXPORT std::int32_t plugin_g_frame_reader_10_0_register_alloc_info(
    const std::uint8_t* root, std::size_t root_length, const std::uint8_t* suffix,
    std::size_t suffix_length, const std::uint8_t* level, std::size_t level_length, bool console,
    const std::uint8_t* extra, std::size_t extra_length);
