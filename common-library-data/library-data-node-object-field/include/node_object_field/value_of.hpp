#pragma once
// JavaScript values read by Node-API's own conversions, for the add-ons whose functions report
// a value of the wrong kind with Node-API's error: a TypeError such as "A number was expected"
// or "A boolean was expected" is left pending and the reader gives nothing. (The utility
// add-ons' readers, whose errors carry codes, are those of expected_value.hpp.)

#include <node_api.h>

#include <cstdint>
#include <optional>

namespace node_object_field {

// A Number as a signed 64-bit integer: the fraction dropped, NaN and the infinities 0, values
// beyond the range at its ends.
std::optional<std::int64_t> int64_of(napi_env env, napi_value value);
// A Number as an unsigned 32-bit integer: the low 32 bits of its integer.
std::optional<std::uint32_t> uint32_of(napi_env env, napi_value value);
std::optional<double> double_of(napi_env env, napi_value value);
std::optional<bool> boolean_of(napi_env env, napi_value value);
// The named property of an object (undefined when it has none); nothing, with the error
// pending, when it cannot be read (a value that is no object, a getter that throws).
std::optional<napi_value> property_of(napi_env env, napi_value object, const char* name);

}  // namespace node_object_field
