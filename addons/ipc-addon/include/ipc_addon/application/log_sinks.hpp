#pragma once
// The log sinks an initialiser asks for: the file sink always, the console sink unless its
// parameters turn console output off. The first record of the add-on fixes them.

namespace ipc_addon {

void install_log_sinks(bool console_log_output);

}  // namespace ipc_addon
