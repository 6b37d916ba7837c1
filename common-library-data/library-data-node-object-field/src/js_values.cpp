#include "node_object_field/js_values.hpp"

#include <cstring>

#include "node_object_field/pending_error.hpp"

namespace node_object_field {

namespace {

// The value that the Node-API call made, or nullptr with its error pending. The value is read
// after the call (an argument of its own would be read in an unspecified order with the call).
napi_value made_value(napi_env env, napi_status status, const napi_value& value) {
    if (status == napi_ok && value) return value;
    throw_last_error(env);
    return nullptr;
}

}  // namespace

napi_value js_undefined(napi_env env) {
    napi_value value = nullptr;
    return made_value(env, napi_get_undefined(env, &value), value);
}

napi_value js_boolean(napi_env env, bool flag) {
    napi_value value = nullptr;
    return made_value(env, napi_get_boolean(env, flag, &value), value);
}

napi_value js_number(napi_env env, double number) {
    napi_value value = nullptr;
    return made_value(env, napi_create_double(env, number, &value), value);
}

napi_value js_string(napi_env env, std::string_view text) {
    napi_value value = nullptr;
    return made_value(env, napi_create_string_utf8(env, text.data(), text.size(), &value), value);
}

napi_value js_bigint(napi_env env, std::uint64_t number) {
    napi_value value = nullptr;
    return made_value(env, napi_create_bigint_uint64(env, number, &value), value);
}

napi_value js_buffer_copy(napi_env env, std::span<const std::uint8_t> bytes) {
    napi_value value = nullptr;
    return made_value(
        env, napi_create_buffer_copy(env, bytes.size(), bytes.data(), nullptr, &value), value);
}

napi_value js_uint8_array_copy(napi_env env, std::span<const std::uint8_t> bytes) {
    void* data = nullptr;
    napi_value buffer = nullptr;
    if (!made_value(env, napi_create_arraybuffer(env, bytes.size(), &data, &buffer), buffer))
        return nullptr;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    napi_value value = nullptr;
    return made_value(
        env, napi_create_typedarray(env, napi_uint8_array, bytes.size(), buffer, 0, &value), value);
}

napi_value js_function(napi_env env, const char* name, napi_callback callback) {
    napi_value value = nullptr;
    return made_value(
        env, napi_create_function(env, name, NAPI_AUTO_LENGTH, callback, nullptr, &value), value);
}

}  // namespace node_object_field
