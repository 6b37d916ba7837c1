#pragma once
// The D-Bus match rule that routes one notification name to this process: the center's signals
// whose first argument is the name. The bus and sd-bus read a quote or a backslash inside a
// quoted value differently, so for a name holding one the rule takes every notification of the
// center and the center keeps those of the name itself; a name can never change what a rule
// matches.

#include <string>

namespace distributed_notifications {

inline constexpr const char* kPath = "/org/virav/DistributedNotificationCenter";
inline constexpr const char* kInterface = "org.virav.DistributedNotificationCenter";
inline constexpr const char* kMember = "Notification";

std::string match_rule(const std::string& name);

}  // namespace distributed_notifications
