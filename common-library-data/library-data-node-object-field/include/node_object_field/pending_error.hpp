#pragma once
// Leaving a JavaScript Error (or TypeError) pending for a failed step.

#include <node_api.h>

#include <string_view>

namespace node_object_field {

// An Error with the text, made by napi_create_error and thrown.
void throw_text(napi_env env, std::string_view text);

// A TypeError with the text, made by napi_create_type_error and thrown.
void throw_type_error(napi_env env, std::string_view text);

// The Node-API error of the last failed call, unless an exception is already pending: a
// TypeError when the call failed for a value of the wrong kind ("A number was expected"...),
// else an Error.
void throw_last_error(napi_env env);

}  // namespace node_object_field
