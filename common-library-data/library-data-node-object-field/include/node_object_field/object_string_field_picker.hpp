#pragma once
// Reading the fields of a JavaScript object and the host's version text, for the add-ons that
// Node loads. A picker that fails leaves a JavaScript Error pending in the environment (the
// caller returns to JavaScript at once, which then sees it thrown) and gives nothing.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "node_object_field/buffer_array_wrapper.hpp"
#include "node_object_field/string_address_wrapper.hpp"

namespace node_object_field {

struct ObjectStringFieldPicker {
    // The named field as UTF-8 text; missing: "object has no field {}", not a string: "object
    // field {} is not string".
    static std::optional<StringAddressWrapper> pick_object_string_field(napi_env env,
                                                                        napi_value object,
                                                                        const char* name);
    // The named field's bytes; missing: "object has no field {}", not a Buffer: "object field {}
    // is not buffer".
    static std::optional<BufferArrayWrapper> pick_object_buffer_field(napi_env env,
                                                                      napi_value object,
                                                                      const char* name);
    // The named field as a signed 64-bit integer (the fraction dropped, NaN and the infinities
    // 0); missing: "object has no field {}", not a Number: "object field {} is not Number".
    static std::optional<std::int64_t> pick_object_i64_field(napi_env env, napi_value object,
                                                             const char* name);
    // The named field when it is a function; missing: "object has no field {}", of another kind:
    // "object field {} is not function".
    static std::optional<napi_value> pick_object_function_field(napi_env env, napi_value object,
                                                                const char* name);
    // Whether an argument can carry fields: objects and functions pass; any other value leaves
    // "argument is not object" pending.
    static bool check_argument_object(napi_env env, napi_value value);
    // The host's versions from the global process.versions: for "electron", "node" and "chrome",
    // in this order, each string value as key:value, joined by ";"; empty when process or its
    // versions is missing or not an object.
    static std::string extra_info_generator(napi_env env);
};

}  // namespace node_object_field
