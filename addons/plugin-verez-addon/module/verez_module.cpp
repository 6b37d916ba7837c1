// The add-on's module entry: Node-API version 8, and the four JavaScript functions on the
// exports object in one table's order.
#include <node_api.h>

#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"
#include "verez_functions.hpp"

namespace {

using namespace verez_module;

struct ModuleFunction {
    const char* name;
    napi_callback function;
};

constexpr ModuleFunction kModuleFunctions[] = {
    {"m_closure_print_log_with_level_string", m_closure_print_log_with_level_string},
    {"m_closure_create_node_verez_manager", m_closure_create_node_verez_manager},
    {"m_closure_register_audio_data_receiver", m_closure_register_audio_data_receiver},
    {"m_closure_send_audio_data", m_closure_send_audio_data},
};

struct VerezModuleAllocWrapper {
    // Sets every function, created without a name, on the exports; the first failure throws its
    // Node-API error out of the module load.
    static napi_value alloc_module(napi_env env, napi_value exports) {
        node_object_field::ObjectBuilder object(env, exports);
        for (const ModuleFunction& entry : kModuleFunctions)
            object.set(entry.name, node_object_field::js_function(env, nullptr, entry.function));
        return object.value();
    }
};

napi_value alloc_module_entry(napi_env env, napi_value exports) {
    return VerezModuleAllocWrapper::alloc_module(env, exports);
}

}  // namespace

// napi_register_module_v1, and node_api_module_get_api_version_v1 answering NAPI_VERSION (8).
NAPI_MODULE_INIT() { return alloc_module_entry(env, exports); }
