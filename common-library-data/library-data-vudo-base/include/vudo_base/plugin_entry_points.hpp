#pragma once
// Every proxy stub (plugin_r_<entry>) and every plug-in entry that a stub calls (plugin_c_<entry>),
// declared from the stub table with the parameters of their row. Callers call the stubs; a
// plug-in that defines one of the entries gets it checked against its form and exported.

#include <cstdint>

#include "vudo_base/plugin_function_forms.hpp"

// What a plug-in library exports.
#define VUDO_PLUGIN_EXPORT __attribute__((visibility("default")))

extern "C" {
#define VUDO_PLUGIN_STUB(library, entry, form)                                 \
    VUDO_PLUGIN_EXPORT std::int32_t plugin_r_##entry VUDO_PLUGIN_PARAMS(form); \
    VUDO_PLUGIN_EXPORT std::int32_t plugin_c_##entry VUDO_PLUGIN_PARAMS(form);
#include "vudo_base/plugin_stub_table.def"
#undef VUDO_PLUGIN_STUB
}
