// A test plug-in whose entries expose its copies of inline and template statics.
#include "shared_statics.hpp"
#include "vizuzaror_base/crate_error.hpp"

#define HYGIENE_CAT2(a, b) a##b
#define HYGIENE_CAT(a, b) HYGIENE_CAT2(a, b)
#define HYGIENE_ENTRY(suffix) HYGIENE_CAT(HYGIENE_CAT(plugin_c_, HYGIENE_SHORT_NAME), suffix)

extern "C" __attribute__((visibility("default"))) int HYGIENE_ENTRY(_01_0_count_function_local)() {
    return ++hygiene::function_local_counter();
}

extern "C" __attribute__((visibility("default"))) int HYGIENE_ENTRY(_01_1_count_template)() {
    return ++hygiene::TemplateSlot<int>::value;
}

extern "C" __attribute__((visibility("default"))) int HYGIENE_ENTRY(_01_2_error_code)() {
    return vizuzaror_base::CrateError::from_str("abc").to_signed_integer();
}
