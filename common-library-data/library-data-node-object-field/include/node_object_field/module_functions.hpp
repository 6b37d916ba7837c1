#pragma once
// The module entry's first step: the add-on's functions on its exports object, each made with
// napi_create_function under its JavaScript name (several names may share one native function).

#include <node_api.h>

#include <span>

namespace node_object_field {

struct ModuleFunction {
    const char* name;
    // The native function's own name, which the load failure names.
    const char* native_name;
    napi_callback function;
};

// Sets every function on the exports; the first one that cannot be made or set leaves "Failed to
// register function `<native name>`" pending and gives false.
bool register_module_functions(napi_env env, napi_value exports,
                               std::span<const ModuleFunction> functions);

}  // namespace node_object_field
