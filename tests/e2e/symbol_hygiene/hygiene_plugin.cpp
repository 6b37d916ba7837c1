// A test plug-in whose entries expose its copies of inline and template statics.
#include "shared_statics.hpp"
#include "test_plugin_export.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

TEST_PLUGIN_INT_ENTRY(_01_0_count_function_local)() { return ++hygiene::function_local_counter(); }

TEST_PLUGIN_INT_ENTRY(_01_1_count_template)() { return ++hygiene::TemplateSlot<int>::value; }

TEST_PLUGIN_INT_ENTRY(_01_2_error_code)() {
    return vizuzaror_base::CrateError::from_str("abc").to_signed_integer();
}
