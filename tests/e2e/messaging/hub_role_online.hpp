#pragma once
// hub-role-host's online checks: with --check-online=T the role waits for a line on standard
// input, then waits until client type T is online at its hub and prints "check online: " and the
// online list, or "check online error: " and the error. --check-online-time-limit=S sets the
// time limit of each attempt (six seconds unless given).

namespace hub_role_host {

// Runs the check when the program input asks for it; the role's record is already started.
template <class Launcher>
void run_online_check(const Launcher& record);

}  // namespace hub_role_host
