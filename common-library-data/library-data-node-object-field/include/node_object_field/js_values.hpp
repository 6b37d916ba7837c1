#pragma once
// The JavaScript values that the add-ons hand back, made on the JavaScript thread. Each maker
// gives the value, or nullptr with the Node-API error of the failed call pending (see
// pending_error.hpp); the builders of object_builder.hpp and array_builder.hpp take these values
// and keep the first such failure.

#include <node_api.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace node_object_field {

napi_value js_undefined(napi_env env);
napi_value js_boolean(napi_env env, bool flag);
// A Number (a double: integers beyond 2^53 lose their low bits).
napi_value js_number(napi_env env, double number);
napi_value js_string(napi_env env, std::string_view text);
napi_value js_bigint(napi_env env, std::uint64_t number);
// A Buffer holding a copy of the bytes.
napi_value js_buffer_copy(napi_env env, std::span<const std::uint8_t> bytes);
// A Uint8Array over a new ArrayBuffer holding a copy of the bytes.
napi_value js_uint8_array_copy(napi_env env, std::span<const std::uint8_t> bytes);
// A function that calls the native callback; a null name makes a function without a name.
napi_value js_function(napi_env env, const char* name, napi_callback callback);

}  // namespace node_object_field
