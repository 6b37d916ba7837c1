#pragma once
// A typed-array view of a JavaScript value: its element type, element count and bytes. The
// bytes belong to the JavaScript object and stay valid while it is reachable.

#include <node_api.h>

#include <cstddef>
#include <optional>

namespace node_object_field {

struct BufferArrayWrapper {
    napi_typedarray_type m_type = napi_uint8_array;
    std::size_t m_element_count = 0;
    void* m_data = nullptr;

    // The view of a typed array (a Buffer is one); nothing when the value is none (a JavaScript
    // Error is then pending).
    static std::optional<BufferArrayWrapper> from_value(napi_env env, napi_value value);
    // Element count times the element size of its kind.
    std::size_t byte_capacity() const;
};

}  // namespace node_object_field
