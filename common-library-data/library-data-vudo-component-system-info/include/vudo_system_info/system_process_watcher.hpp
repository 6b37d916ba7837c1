#pragma once
// The parent-process watchdog: a process that was started for another process ends itself, with
// exit status 0, once the executable name of that process differs from its first reading or can
// no longer be read. The name is read every 15 seconds.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_system_info/system_core_wrapper.hpp"

namespace vudo_system_info {

// The watched process and its executable name at the first reading.
struct TargetProcess {
    static constexpr std::chrono::seconds kWatchInterval{15};

    std::shared_ptr<SystemCoreWrapper> m_system_core;
    std::uint32_t m_watching_process_id = 0;
    std::string m_process_exec_name;

    // The first reading.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<TargetProcess>>
    from_watching_process_id(std::uint32_t watching_process_id);

    // One comparison: an error when the name cannot be read or differs from the first one.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> watch_once() const;

    // Compares every 15 seconds and ends the process when a comparison fails; returns only with
    // an error of its sleep.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> interval_watch_killing_self() const;
};

struct SystemProcessWatcher {
    // Starts the watchdog of the process named by the "target-watching-process-id" setting (this
    // process itself when the setting is absent, which is refused) and returns at once: a task
    // of this library's runtime runs the watch loop as a job of its own (spawn-and-wait) that
    // holds a worker for the life of the loop, and logs the error the job ends with; a failure
    // to start is logged.
    static void kill_self_from_target_watching_process_id();

    // The watchdog task for the identifier: refuses this process's own identifier and a process
    // whose first reading fails (both logged, and the process goes on); otherwise it watches
    // until it ends the process.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
    kill_self_from_watching_process_id(std::uint32_t watching_process_id);
};

}  // namespace vudo_system_info
