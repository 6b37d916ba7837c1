#pragma once
// The common first steps of the add-ons' JavaScript functions: the call's arguments, when their
// count is the expected one, and the check of an argument that must be an object or a function.

#include <node_api.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace node_object_field {

// The arguments when there are exactly `expected`; otherwise nothing, with the Error "argument
// count err: {given}, expect: {expected}" (or the Node-API error) pending.
std::optional<std::vector<napi_value>> exact_arguments(napi_env env, napi_callback_info info,
                                                       std::size_t expected);

// Whether the value is an object (functions, arrays and proxies are); otherwise the TypeError
// "An object was expected" (Node-API's text for a value that is no object) is left pending.
// Node-API turns a primitive into a temporary wrapper object where an object is wanted, so
// without this check a number or a string would be filled and dropped without a word.
bool expect_object(napi_env env, napi_value value);
// Whether the value is a function; otherwise the TypeError "A function was expected".
bool expect_function(napi_env env, napi_value value);

}  // namespace node_object_field
