// A stand-in for a plug-in of an older build: it has one of its two stubbed entries.
#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(screen_probe)

// The caller's stub returns 0 whatever the entry answers.
std::int32_t plugin_c_screen_probe_10_00_launch_capture_task() { return -5; }
