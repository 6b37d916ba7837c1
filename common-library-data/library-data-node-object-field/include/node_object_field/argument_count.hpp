#pragma once
// The common first step of the add-ons' JavaScript functions: the call's arguments, when their
// count is the expected one.

#include <node_api.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace node_object_field {

// The arguments when there are exactly `expected`; otherwise nothing, with the Error "argument
// count err: {given}, expect: {expected}" (or the Node-API error) pending.
std::optional<std::vector<napi_value>> exact_arguments(napi_env env, napi_callback_info info,
                                                       std::size_t expected);

}  // namespace node_object_field
