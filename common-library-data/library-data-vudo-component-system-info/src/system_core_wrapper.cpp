#include "vudo_system_info/system_core_wrapper.hpp"

#include <signal.h>

#include "pidfd_process.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vudo_system_info {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateResult;

namespace {

// A name in its log form: lower case with a '-' before each former capital letter, and every
// character other than a letter, a digit, '.', '_', '-' or '+' turned into '-' ("Some(true)"
// reads "-some-true-"). Unlike a file name, nothing is trimmed or merged.
std::string log_form(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') {
            out += '-';
            out += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                   c == '-' || c == '+') {
            out += c;
        } else {
            out += '-';
        }
    }
    return out;
}

std::string_view outcome_name(std::optional<bool> sent) {
    if (!sent) return "None";
    return *sent ? "Some(true)" : "Some(false)";
}

// The file name of an executable path, as the process table gives the path.
std::string exec_name_of_path(std::string_view path) {
    return BaseString0Method::s_p_2_last_name(
        BaseString0Method::s_p_1_std_path(vizuzaror_base::utf8_lossy(path)));
}

// Terminate, then kill right after it, without waiting.
struct EndingSignal {
    int signal;
    std::string_view name;
};
constexpr EndingSignal kEndingSignals[] = {{SIGTERM, "Term"}, {SIGKILL, "Kill"}};

vizuzaror_base::CrateError not_found(std::uint32_t pid) {
    return VIZ_ERR("process not found: " + std::to_string(pid));
}

}  // namespace

std::shared_ptr<SystemCoreWrapper> SystemCoreWrapper::once_default_system_core() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<SystemCoreWrapper>(
        [] { return SystemCoreWrapper{}; });
}

vizuzaror_base::Task<CrateResult<std::string>> SystemCoreWrapper::process_exec_name_from_id(
    std::shared_ptr<SystemCoreWrapper> core, std::uint32_t pid) {
    std::optional<ProcessEntry> process;
    {
        auto system = co_await core->m_system->write();
        system->refresh_processes();
        const auto found = system->processes().find(pid);
        if (found != system->processes().end()) process = found->second;
    }
    auto listed = vizuzaror_base::value_unwrap_position(std::move(process));
    if (!listed) {
        co_return std::unexpected(
            VIZ_ERR("process not found, id: " + std::to_string(pid)).err_back(listed.error()));
    }
    auto path = vizuzaror_base::value_unwrap_position(std::move(listed->exe_path));
    if (!path) {
        co_return std::unexpected(
            VIZ_ERR("process executable unreadable, id: " + std::to_string(pid))
                .err_back(path.error()));
    }
    co_return exec_name_of_path(*path);
}

vizuzaror_base::Task<CrateResult<KillProgramOutcome>> SystemCoreWrapper::kill_program_with_id(
    std::shared_ptr<SystemCoreWrapper> core, std::uint32_t pid, KillProgramExpectation expected) {
    // Ends one at a time with the process table's other users.
    const auto held = co_await core->m_system->write();
    const auto process = PidfdProcess::open(pid);
    if (!process) co_return std::unexpected(not_found(pid));
    const auto exec_path = process->exec_path();
    const auto started = process->start_unix_micros();
    if (!exec_path || !started || !process->still_held()) co_return std::unexpected(not_found(pid));
    if (exec_name_of_path(*exec_path) != expected.m_exec_name)
        co_return KillProgramOutcome::OtherExecutable;
    if (*started > expected.m_started_no_later_than_micros)
        co_return KillProgramOutcome::StartedLater;
    for (const EndingSignal& ending : kEndingSignals)
        VIZ_LOG_INFO("{} {}: {}", log_form(ending.name), pid,
                     log_form(outcome_name(process->send_signal(ending.signal))));
    co_return KillProgramOutcome::Signalled;
}

}  // namespace vudo_system_info
