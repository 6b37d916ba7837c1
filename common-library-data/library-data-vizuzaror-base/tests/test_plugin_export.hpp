#pragma once
// The C entries of a test plug-in. A test plug-in is built once per short name, given as the
// compile definition `TEST_PLUGIN_SHORT_NAME` (such as `logging_a`); each of its entries is named
// "plugin_c_" + short name + suffix and exported from the plug-in's hidden symbols, like the
// loader's own entries:
//   TEST_PLUGIN_TAKE_REGISTRY(_01_0_take_registry)
//   TEST_PLUGIN_INT_ENTRY(_02_0_log_records)(int threads, int count) { ... }

#include "vizuzaror_base/registry/global_ref_union.hpp"

#define TEST_PLUGIN_CAT2(a, b) a##b
#define TEST_PLUGIN_CAT(a, b) TEST_PLUGIN_CAT2(a, b)
#define TEST_PLUGIN_TEXT2(a) #a
#define TEST_PLUGIN_TEXT(a) TEST_PLUGIN_TEXT2(a)

// The short name as a text: "logging_a".
#define TEST_PLUGIN_NAME TEST_PLUGIN_TEXT(TEST_PLUGIN_SHORT_NAME)
// Exports the declaration that follows with C linkage.
#define TEST_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
// The entry's name: plugin_c_<short name><suffix>.
#define TEST_PLUGIN_ENTRY(suffix) \
    TEST_PLUGIN_CAT(TEST_PLUGIN_CAT(plugin_c_, TEST_PLUGIN_SHORT_NAME), suffix)
// An exported entry that returns an int (0 or a negative failure); its parameters and body follow.
#define TEST_PLUGIN_INT_ENTRY(suffix) TEST_PLUGIN_EXPORT int TEST_PLUGIN_ENTRY(suffix)

// A test-only hand-over entry in place of the loader's: the plug-in adopts the host's registry.
#define TEST_PLUGIN_TAKE_REGISTRY(suffix)                             \
    TEST_PLUGIN_INT_ENTRY(suffix)(void* address) {                    \
        ::vizuzaror_base::GlobalRefUnion::replaced_pointer_wrapper(   \
            static_cast<::vizuzaror_base::GlobalRefUnion*>(address)); \
        return 0;                                                     \
    }
