#include "must_crash.hpp"

void plugin_g_command_hub_10_7_must_crash() { __builtin_trap(); }
