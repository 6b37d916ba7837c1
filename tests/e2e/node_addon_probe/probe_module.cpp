// The smallest add-on of the tree: proves that virav_node_addon builds a module that Node loads.
// It exports one JavaScript function and one extra C entry beside the module's registration.
#include <node_api.h>

#include <cstdint>

#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"

extern "C" __attribute__((visibility("default"))) std::uint64_t node_addon_probe_10_0_twice(
    std::uint64_t value) {
    return value * 2;
}

namespace {

// twice(n): n doubled through the C entry; a non-number argument throws.
napi_value twice(napi_env env, napi_callback_info info) {
    size_t argc = 1;
    napi_value argv[1];
    if (napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr) != napi_ok || argc != 1) {
        napi_throw_error(env, nullptr, "argument count err: 0, expect: 1");
        return nullptr;
    }
    std::int64_t value = 0;
    if (napi_get_value_int64(env, argv[0], &value) != napi_ok) {
        napi_throw_type_error(env, nullptr, "twice expects a number");
        return nullptr;
    }
    return node_object_field::js_number(
        env, static_cast<double>(static_cast<std::int64_t>(
                 node_addon_probe_10_0_twice(static_cast<std::uint64_t>(value)))));
}

}  // namespace

NAPI_MODULE_INIT() {
    return node_object_field::ObjectBuilder(env, exports)
        .set("twice", node_object_field::js_function(env, "twice", twice))
        .number("napiVersion", NAPI_VERSION)
        .value();
}
