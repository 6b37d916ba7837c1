#include "node_object_field/buffer_array_wrapper.hpp"

#include "node_object_field/pending_error.hpp"

namespace node_object_field {

std::optional<BufferArrayWrapper> BufferArrayWrapper::from_value(napi_env env, napi_value value) {
    BufferArrayWrapper view;
    if (napi_get_typedarray_info(env, value, &view.m_type, &view.m_element_count, &view.m_data,
                                 nullptr, nullptr) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    return view;
}

std::size_t BufferArrayWrapper::byte_capacity() const {
    switch (m_type) {
        case napi_int8_array:
        case napi_uint8_array:
        case napi_uint8_clamped_array:
            return m_element_count;
        case napi_int16_array:
        case napi_uint16_array:
            return m_element_count * 2;
        case napi_int32_array:
        case napi_uint32_array:
        case napi_float32_array:
            return m_element_count * 4;
        case napi_float64_array:
        case napi_bigint64_array:
        case napi_biguint64_array:
            return m_element_count * 8;
    }
    return 0;
}

}  // namespace node_object_field
