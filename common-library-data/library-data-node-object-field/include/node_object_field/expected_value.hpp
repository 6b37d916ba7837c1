#pragma once
// The arguments of the add-ons' JavaScript functions, converted on the JavaScript thread before
// any work starts. A missing argument or one of another type throws at once an Error whose code
// names the expected type ("StringExpected", "NumberExpected", "BooleanExpected",
// "ArrayExpected", "ObjectExpected") and whose message names the value's kind with its text (a
// number's or a boolean's text, an object's or a string's JSON, a function's name) and the
// expected type, as in "expected String, got Number 42". Arguments beyond those a function takes
// are ignored.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace node_object_field {

// The first `count` arguments of the call, undefined where the caller gave fewer; nothing, with
// "Failed to initialize napi function call." pending, when the call's information cannot be read.
std::optional<std::vector<napi_value>> call_arguments(napi_env env, napi_callback_info info,
                                                      std::size_t count);

// The value converted, or nothing with the Error of its expected type pending.
std::optional<std::string> expected_string(napi_env env, napi_value value);
std::optional<double> expected_number(napi_env env, napi_value value);
std::optional<bool> expected_boolean(napi_env env, napi_value value);
// A Number as an unsigned integer no wider than `maximum`: the fraction dropped, negative values
// and NaN as 0, larger ones as `maximum` (an integer cast that saturates).
std::optional<std::uint64_t> expected_unsigned(napi_env env, napi_value value,
                                               std::uint64_t maximum);
// A Number as a signed 32-bit integer: the low 32 bits of its integer (NaN and the infinities 0).
std::optional<std::int32_t> expected_int32(napi_env env, napi_value value);
// An object (an array is one; a function or null is not).
std::optional<napi_value> expected_object(napi_env env, napi_value value);
std::optional<std::vector<napi_value>> expected_array(napi_env env, napi_value value);
// An array whose elements are all strings; the first that is not throws "StringExpected".
std::optional<std::vector<std::string>> expected_string_array(napi_env env, napi_value value);

// The kind of a value with its text, as the messages name it: "Number 42", "Boolean true",
// "String \"a\"", "Object {\"a\":1}", "Array [1]", "Function f", "Undefined", "Null", ...
std::string value_description(napi_env env, napi_value value);

}  // namespace node_object_field
