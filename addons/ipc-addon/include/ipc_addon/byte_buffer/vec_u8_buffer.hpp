#pragma once
// The byte buffers that the interface fills for the add-on: a handle of its own kind holding a
// growable byte vector. The interface makes one, sets its bytes and either frees it or returns
// it from a request callback, which hands it to the add-on; into_vec takes the bytes out and
// frees the handle.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

struct VecU8Buffer {
    // A handle holding an empty vector.
    static void* alloc();
    // Replaces the content with a copy of the bytes: 0, or -1 (logged) for a handle that holds no
    // byte vector or a null pointer with a length.
    static std::int32_t set(void* handle, const std::uint8_t* bytes, std::size_t length);
    // Frees the vector and the handle; a null or unknown handle is left alone.
    static void free(void* handle);
    // The bytes, the handle freed; a handle that holds no byte vector fails with the
    // "cast_box_mut_ptr error" and is left alone.
    static vizuzaror_base::CrateResult<std::vector<std::uint8_t>> into_vec(void* handle);
};

}  // namespace ipc_addon
