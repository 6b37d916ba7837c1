#pragma once
// The frame store's channel insertion and frame write, whose code the add-on carries and calls
// in its own process (the entries' definitions are the frame store plug-in's own source).

#include <cstddef>
#include <cstdint>

#include "vudo_base/plugin_function_forms.hpp"

extern "C" std::int32_t plugin_g_frame_store_12_0_shared_memory_writer_insert(
    const std::uint8_t* request, std::size_t request_len, void* ctx, PluginReplyCallback reply);
extern "C" std::int32_t plugin_g_frame_store_12_2_shared_memory_writer_write_data(
    const std::uint8_t* ident_bytes, std::size_t ident_len, const std::uint8_t* pixels,
    std::uint32_t width, std::uint32_t height, std::uint32_t bytes_per_pixel,
    std::uint32_t rotation, bool is_rgba);
