// The add-on's module entry: its JavaScript functions on the exports object, in one table's
// order. The C entries beside it are exported for this glue and for tests.
#include <fmt/format.h>
#include <node_api.h>

#include <string>

#include "module_functions.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"

namespace {

using namespace frame_reader_module;

struct ModuleFunction {
    const char* name;
    napi_callback function;
};

constexpr ModuleFunction kModuleFunctions[] = {
    {"m_closure_alloc_reader_manager", m_closure_alloc_reader_manager},
    {"m_closure_create_reader_with_reader_info", m_closure_create_reader_with_reader_info},
    {"m_closure_remove_reader", m_closure_remove_reader},
    {"m_closure_reader_read_data_copied", m_closure_reader_read_data_copied},
    {"m_closure_reader_set_data_copied", m_closure_reader_set_data_copied},
    {"m_closure_reader_print_return_integer_data", m_closure_reader_print_return_integer_data},
    {"m_closure_interval_task_micro_sec", m_closure_interval_task_micro_sec},
    {"m_closure_remove_interval_task", m_closure_remove_interval_task},
    {"m_closure_interval_set_data_copied_micro_sec", m_closure_interval_set_data_copied_micro_sec},
    {"m_closure_remove_interval_set_data_copied", m_closure_remove_interval_set_data_copied},
    {"m_closure_print_log_with_level_string", m_closure_print_log_with_level_string},
    {"m_closure_must_crash", m_closure_must_crash},
    {"m_closure_read_random_data_copied", m_closure_read_random_data_copied},
    {"m_closure_set_random_data_copied", m_closure_set_random_data_copied},
    {"m_closure_test_log_readers", m_closure_test_log_readers},
    {"m_closure_write_shm", m_closure_write_shm},
    {"m_closure_write_shm_raw", m_closure_write_shm_raw},
    {"m_closure_read_shm_raw", m_closure_read_shm_raw},
};

struct AllocModuleWrapper {
    // Sets every function on the exports; the first failure throws its Node-API error.
    static bool alloc_module(napi_env env, napi_value exports) {
        node_object_field::ObjectBuilder object(env, exports);
        for (const ModuleFunction& entry : kModuleFunctions)
            object.set(entry.name, node_object_field::js_function(env, entry.name, entry.function));
        return object.ok();
    }
};

napi_value alloc_module_entry(napi_env env, napi_value exports) {
    return AllocModuleWrapper::alloc_module(env, exports) ? exports : nullptr;
}

}  // namespace

NAPI_MODULE_INIT() { return alloc_module_entry(env, exports); }
