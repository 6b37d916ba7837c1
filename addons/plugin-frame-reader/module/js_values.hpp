#pragma once
// Argument conversions and property stores of the glue. A conversion that fails leaves the
// Node-API error pending and gives nothing; a store that fails answers false with it pending.

#include <node_api.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace frame_reader_module {

std::optional<std::int64_t> i64_of(napi_env env, napi_value value);
std::optional<std::uint32_t> u32_of(napi_env env, napi_value value);
// The named property of an object (undefined when it is missing).
std::optional<napi_value> property_of(napi_env env, napi_value object, const char* name);

bool set_number(napi_env env, napi_value object, const char* name, double value);
bool set_boolean(napi_env env, napi_value object, const char* name, bool value);
bool set_string(napi_env env, napi_value object, const char* name, std::string_view text);
// A new Buffer holding a copy of the bytes.
bool set_new_copied_buffer(napi_env env, napi_value object, const char* name,
                           const std::uint8_t* bytes, std::size_t length);

napi_value undefined_of(napi_env env);
// A Number, or nothing with the Node-API error pending.
napi_value number_of(napi_env env, double value);

}  // namespace frame_reader_module
