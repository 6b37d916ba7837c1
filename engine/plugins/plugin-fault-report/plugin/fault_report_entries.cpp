// The crash and event report plug-in's C entries.

#include "vudo_base/plugin_declaration.hpp"

// The registry hand-over entry plugin_c_fault_report_09_0_set_env_ref.
VUDO_DECLARE_PLUGIN(fault_report)
