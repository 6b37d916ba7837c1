#pragma once
// The crash hand-off that a report is about: the record that the process's "crash-passer"
// setting holds at this moment (filled from the argument, or swapped in by a caller).

#include <memory>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

namespace fault_report {

// The current record, or the empty slot's error.
vizuzaror_base::CrateResult<std::shared_ptr<const vudo_crash_collection::CrashPasserWrapper>>
current_crash_hand_off();

}  // namespace fault_report
