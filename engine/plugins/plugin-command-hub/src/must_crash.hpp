#pragma once
// The crash entry (10_7): ends the process at once with an illegal-instruction fault (SIGILL),
// so that crash capture and crash reporting can be tried end to end.

#include <cstdint>

#include "vudo_base/plugin_entry_points.hpp"

extern "C" [[noreturn]] VUDO_PLUGIN_EXPORT void plugin_g_command_hub_10_7_must_crash();
