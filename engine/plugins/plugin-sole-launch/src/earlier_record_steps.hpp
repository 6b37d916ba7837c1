#pragma once
// What keep_single does with each earlier record, in this order: the recorded process is ended
// when it is still the process that wrote the record, then, under the call's lock, the record is
// handed to the report plug-in when drawn and its file removed.

#include <memory>
#include <string>
#include <variant>

#include "flow_log.hpp"
#include "sole_launch/hand_over_chance.hpp"
#include "sole_launch/single_instance_process_ident_manager.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_system_info/system_core_wrapper.hpp"

namespace sole_launch {

// The lock of one keep_single call; its steps hold it for writing.
using CallLock = vizuzaror_base::AsyncRwLock<std::monostate>;

// Sends SIGTERM and SIGKILL to the recorded process when it runs the executable named
// `exec_name` and started no later than the stamp in the found file's name; a process of
// another executable, or a later one, is spared and logged to the call's log. Fails when the
// process is not running or the file name holds no stamp.
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> end_recorded_process(
    std::shared_ptr<vudo_system_info::SystemCoreWrapper> core, std::string exec_name,
    const SingleInstanceRecordFile& file, std::shared_ptr<FlowLog> log);

// The hand-off and removal step of one record, run in a blocking section once the lock is
// held: when the draw falls below the rate, the record's hand-off record becomes this process's
// crash-passer setting and the report plug-in is called on it (a directory that cannot be
// opened drops the hand-over; one outside the work root's log directory drops it with an
// error record in the call's log, which is written before the report plug-in is called). Then
// the found file is removed, logged with `shown`, the record's text. A missing hand-off record
// or an unreachable report plug-in fails the step and leaves the file.
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> hand_over_and_remove(
    std::shared_ptr<CallLock> lock, SingleInstanceRecordFile file, HandOverChance chance,
    std::shared_ptr<FlowLog> log, std::string shown);

}  // namespace sole_launch
