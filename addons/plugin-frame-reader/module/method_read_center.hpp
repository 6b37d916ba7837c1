#pragma once
// Filling a JavaScript frame object from a read entry: the frame's bytes into its
// "m_array_buffer_data" (reused when large enough, else a new Buffer copy), its facts into
// "m_width", "m_height", "m_frame_size_u8_count", "m_rotation" and "m_is_rgba", or, for a failed
// read, only "m_read_error" is set.

#include <node_api.h>

#include <cstddef>
#include <cstdint>

#include "frame_reader/frame_reader_reader_manager.hpp"

namespace frame_reader_module {

// The shape of the add-on's read entries (40_02, 40_03, 40_04).
using ReadFunction = std::int32_t (*)(std::uint64_t address, std::uint64_t* width,
                                      std::uint64_t* height, std::uint64_t* size,
                                      std::uint64_t* rotation, bool* is_rgba, void* ctx,
                                      frame_reader::FrameSetterFunction setter);

struct MethodReadCenter {
    static const char* const m_array_buffer_key;
    static const char* const m_read_error;

    // The read procedure. A failed read sets "m_read_error" and does not throw; false only when
    // a Node-API step failed (its error is then pending).
    static bool m_closure_reader_set_data_copied_extern_with_closure(napi_env env,
                                                                     napi_value object,
                                                                     std::int64_t address,
                                                                     ReadFunction read);
    // The setter of every read; its context is the frame object's target.
    static std::int32_t set_object_copied_buffer_center_closure(void* ctx,
                                                                const std::uint8_t* bytes,
                                                                std::size_t count);
};

}  // namespace frame_reader_module
