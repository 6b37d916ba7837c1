#pragma once
// The add-on's build description, the same three texts wherever the add-on reports its build:
// the schema stamp, the target triple and the framework's compile stamp.

#include "ipc_addon/messages/ipc_messages.hpp"

namespace ipc_addon {

IpcBuildTargetInfo addon_build_info();

}  // namespace ipc_addon
