#pragma once
// The process's crash hand-off setting, resolved once per process and shared by every library
// through the registry: the record of the "crash-passer" argument when it is present and
// readable, else the default record of this process's log directory.

#include <memory>

#include "vudo_crash_collection/crash_passer.hpp"

namespace vudo_crash_collection {

std::shared_ptr<ContextSharedElementCrashPasserStruct> once_cell_crash_passer_setting();

}  // namespace vudo_crash_collection
