#pragma once
// The process-wide system-information handle: one snapshot behind an asynchronous read-write
// lock, kept in the process registry under its type key, so that every library of the process
// shares it. The parent-process watchdog and the system information report refresh it under its
// write lock.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_system_info/system_snapshot.hpp"

namespace vudo_system_info {

// What a recorded process must still be for kill_program_with_id to signal it, so that a process
// that took the identifier later is never signalled.
struct KillProgramExpectation {
    // The file name of the executable it runs.
    std::string m_exec_name;
    // It started no later than this instant, in Unix microseconds.
    std::int64_t m_started_no_later_than_micros = 0;
};

enum class KillProgramOutcome : std::uint8_t {
    // SIGTERM and then SIGKILL were sent, whatever each send gave.
    Signalled,
    // It runs another executable: no signal.
    OtherExecutable,
    // It started after the expected instant: no signal.
    StartedLater,
};

struct SystemCoreWrapper {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_system_info::common::orrin_shared_vudo_component_system_info::"
        "system_info_native::system_core_wrapper::SystemCoreWrapper";

    // Starts empty: nothing is loaded before the first refresh.
    std::shared_ptr<vizuzaror_base::AsyncRwLock<SystemSnapshot>> m_system =
        std::make_shared<vizuzaror_base::AsyncRwLock<SystemSnapshot>>();

    // The registry's handle, made on the first request in the process.
    static std::shared_ptr<SystemCoreWrapper> once_default_system_core();

    // The file name of the process's executable: the whole process table is refreshed under the
    // write lock and the process looked up. Fails when the process is not listed or its
    // executable cannot be read (it has ended and waits to be reaped, or belongs to another user).
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::string>> process_exec_name_from_id(
        std::shared_ptr<SystemCoreWrapper> core, std::uint32_t pid);

    // Ends the process under the write lock: it is opened by its process file descriptor and,
    // when its executable and start still meet the expectation, sent SIGTERM and right after it
    // SIGKILL through that descriptor, each send logged at info level ("-term 42: -some-true-").
    // Fails with "process not found: " and the identifier when no such process runs, or when its
    // executable or start cannot be read (it has ended and waits to be reaped, or belongs to
    // another user).
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<KillProgramOutcome>>
    kill_program_with_id(std::shared_ptr<SystemCoreWrapper> core, std::uint32_t pid,
                         KillProgramExpectation expected);
};

}  // namespace vudo_system_info
