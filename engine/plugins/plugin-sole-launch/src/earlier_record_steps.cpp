#include "earlier_record_steps.hpp"

#include <utility>

#include "found_record_file.hpp"
#include "log_directory_scope.hpp"
#include "record_stamp.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/runtime_context.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_crash_collection/crash_passer_setting.hpp"

namespace sole_launch {

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vudo_system_info::KillProgramOutcome;

// The hand-over of a drawn record: the report plug-in is called when the
// directory qualifies. An error leaves the record's file.
CrateResult<void> hand_over_when_drawn(const SingleInstanceRecordFile& file, bool drawn,
                                       FlowLog& log) {
    if (!drawn) return {};
    auto wrapper = file.m_record.m_wrapper_info.m_sentry_context_file_path_wrapper.object();
    if (!wrapper) return std::unexpected(std::move(wrapper.error()));
    auto picked = (*wrapper)->m_sentry_context_info.pick_directory_disk_zip_name_path();
    if (!picked) return std::unexpected(std::move(picked.error()));
    const std::string& directory = picked->first;
    if (!vizuzaror_base::FileSystem::read_path(directory)) return {};
    if (!inside_work_root_log_directory(directory)) {
        log.error("hand over dropped, directory outside the log directory: {}, record: {}",
                  directory, file.m_found_path);
        return {};
    }
    vudo_crash_collection::once_cell_crash_passer_setting()
        ->m_sentry_context_file_path_wrapper.swap_object(*std::move(wrapper));
    // The report plug-in may take long or end this process: what is kept is written first.
    log.flush();
    const std::int32_t reported = plugin_r_fault_report_10_0_process_external_crash_context();
    if (reported != 0)
        return std::unexpected(
            VIZ_ERR("plugin_r_fault_report_10_0_process_external_crash_context error: " +
                    std::to_string(reported)));
    return {};
}

}  // namespace

Task<CrateResult<void>> end_recorded_process(
    std::shared_ptr<vudo_system_info::SystemCoreWrapper> core, std::string exec_name,
    const SingleInstanceRecordFile& file, std::shared_ptr<FlowLog> log) {
    const std::uint32_t pid = file.m_record.m_single_process_ident;
    const auto stamp = record_stamp_unix_micros(
        vizuzaror_base::BaseString0Method::s_p_2_last_name(file.m_found_path));
    if (!stamp)
        co_return std::unexpected(
            VIZ_ERR("record file name holds no time stamp: " + file.m_found_path));
    // A named expectation: GCC 12 destroys a braced temporary of a co_await's operand twice.
    vudo_system_info::KillProgramExpectation expected{std::move(exec_name), *stamp};
    auto ended = co_await vudo_system_info::SystemCoreWrapper::kill_program_with_id(
        std::move(core), pid, std::move(expected));
    if (!ended) co_return std::unexpected(std::move(ended.error()));
    if (*ended == KillProgramOutcome::OtherExecutable)
        log->info("process {} runs another executable, not ended", pid);
    if (*ended == KillProgramOutcome::StartedLater)
        log->info("process {} started after its record {}, not ended", pid, file.m_found_path);
    co_return CrateResult<void>();
}

Task<CrateResult<void>> hand_over_and_remove(std::shared_ptr<CallLock> lock,
                                             SingleInstanceRecordFile file, HandOverChance chance,
                                             std::shared_ptr<FlowLog> log, std::string shown) {
    const auto held = co_await lock->write();
    // The report plug-in's upload blocks: this worker leaves its place in the pool meanwhile.
    vizuzaror_future_running::WorkerStepOut blocking;
    const double rate = HandOverChance::rate_at(chance.m_unix_seconds());
    const double drawn = chance.m_draw();
    auto handed = hand_over_when_drawn(file, drawn < rate, *log);
    if (!handed) co_return std::unexpected(std::move(handed.error()));
    log->info("start remove file: {}, current rate: {:.9f}, random rate: {:.9f}", shown, rate,
              drawn);
    co_return remove_found_file(file.m_found_path);
}

}  // namespace sole_launch
