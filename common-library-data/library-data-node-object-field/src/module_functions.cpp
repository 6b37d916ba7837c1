/*
 * Makes a JavaScript function for each table entry and sets it on exports under the entry's name,
 * stopping at the first failure. Functions set before that one stay on exports, so false can mean
 * a partly filled object.
 */
#include "node_object_field/module_functions.hpp"

#include <fmt/format.h>

#include "node_object_field/pending_error.hpp"

namespace node_object_field {

bool register_module_functions(napi_env env, napi_value exports,
                               std::span<const ModuleFunction> functions) {
    for (const ModuleFunction& entry : functions) {
        napi_value function = nullptr;
        if (napi_create_function(env, entry.name, NAPI_AUTO_LENGTH, entry.function, nullptr,
                                 &function) != napi_ok ||
            napi_set_named_property(env, exports, entry.name, function) != napi_ok) {
            throw_text(env, fmt::format("Failed to register function `{}`", entry.native_name));
            return false;
        }
    }
    return true;
}

}  // namespace node_object_field
