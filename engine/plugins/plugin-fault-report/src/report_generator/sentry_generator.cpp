#include "report_generator/sentry_generator.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "report_generator/sentry_event_records.hpp"
#include "report_steps/sentry_closure.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/files/temp_directory.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_compress/directory_compress_with_component.hpp"
#include "vudo_crash_collection/crash_passer_setting.hpp"
#include "vudo_system_info/system_generator_info.hpp"

namespace fault_report {

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::ContextAutoDropDirectory;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vudo_crash_collection::CrashPasserWrapper;
using vudo_crash_collection::PasserExtraInfoElementCrashContent;
using vudo_crash_collection::PasserExtraInfoEnum;

constexpr std::uint64_t kLogLevel = 2;
constexpr std::uint64_t kDumpLevel = 5;

// Copies the source directory into the work directory and packs the copy there: the archive's
// path. The task holds its own share of the work directory.
Task<CrateResult<std::string>> copy_and_pack(std::shared_ptr<ContextAutoDropDirectory> work,
                                             std::string source, std::string report_name) {
    const std::string target = BaseString0Method::s_p_1_push_path(work->path(), report_name);
    const std::string copy = BaseString0Method::s_p_1_push_path(
        work->path(), "log-copied-" + BaseString0Method::s_p_2_last_name(source));
    if (auto copied = vizuzaror_base::FileSystem::copy_directory_keeping_links(source, copy);
        !copied)
        co_return std::unexpected(std::move(copied).error());
    const auto packer =
        vudo_compress::DirectoryCompressWithComponent::from_necessary_path(copy, target);
    auto packed = co_await packer.clone_compress_arc()
                      ->generate_digest_tar_gz_path_with_file_blocking_future();
    if (!packed) co_return std::unexpected(std::move(packed).error());
    co_return packed->m_disk_tar_gz_file_path;
}

// Writes the dump of a crash hand-off that has none yet and puts a hand-off with its path into
// the slot in place of the one read.
CrateResult<void> write_missing_dump(
    vizuzaror_base::ObjectPointerWrapper<const CrashPasserWrapper>& slot,
    const CrashPasserWrapper& hand_off) {
    const PasserExtraInfoElementCrashContent* crash =
        hand_off.m_sentry_context_info.crash_content();
    if (!crash || crash->m_crash_file_disk_path) return {};
    auto context = crash->m_crash_context.object();
    if (!context) return std::unexpected(std::move(context).error());
    auto saved = (*context)->save_dump_to_disk(
        vizuzaror_base::ConstValueDirectory::get_log_directory_path());
    if (!saved) return std::unexpected(std::move(saved).error());
    auto content = std::make_shared<PasserExtraInfoElementCrashContent>();
    content->m_crash_context.swap_object(*context);
    content->m_crash_file_disk_path = std::move(saved->first);
    slot.swap_object(std::make_shared<const CrashPasserWrapper>(CrashPasserWrapper{
        PasserExtraInfoEnum{
            std::shared_ptr<const PasserExtraInfoElementCrashContent>(std::move(content))},
        hand_off.m_source_extra_info}));
    return {};
}

// The event of the report: a log directory's (info) or a dump's (fatal), and whether the
// session ends as crashed.
CrateResult<std::pair<SentryStructEvent, bool>> report_event(const CrashPasserWrapper& hand_off,
                                                             const std::string& packed,
                                                             std::optional<SystemProtoInfo> info) {
    const auto& build = hand_off.m_source_extra_info.m_naive_build_info;
    if (const auto* log = hand_off.m_sentry_context_info.log_directory()) {
        SentryLogGenerator record{
            log->m_target_log_directory_path,
            BaseString0Method::s_p_2_last_name(log->m_target_log_directory_path),
            packed,
            vizuzaror_base::CrossedTimeString::time_stamp_with_random_string(),
            std::move(info),
            build};
        auto content = record.pretty_string();
        if (!content) return std::unexpected(std::move(content).error());
        const std::string name = BaseString0Method::s_p_2_valid_file_name(
            record.m_log_directory_name + "-" + record.m_random_id);
        return std::pair{
            SentryStructEvent::from_title_time_content(name, kLogLevel, "log", *content), false};
    }
    const auto* crash = hand_off.m_sentry_context_info.crash_content();
    auto dump = crash->pick_dump_file_disk_path();
    if (!dump) return std::unexpected(std::move(dump).error());
    SentryCrashGenerator record{*dump,
                                BaseString0Method::s_p_2_spread(*dump),
                                BaseString0Method::s_p_2_spread(packed),
                                vizuzaror_base::CrossedTimeString::time_stamp_with_random_string(),
                                std::move(info),
                                build};
    auto content = record.pretty_string();
    if (!content) return std::unexpected(std::move(content).error());
    return std::pair{SentryStructEvent::from_title_time_content(
                         BaseString0Method::s_p_2_last_name(*dump), kDumpLevel, "dmp", *content),
                     true};
}

}  // namespace

Task<CrateResult<void>> SentryGenerator::report_event_from_global_var() {
    using vizuzaror_future_running::TaskOptimization;
    // Runs while the rest works; dropped unawaited when the report ends early.
    auto system_info = TaskOptimization::spawn_and_wait(
        vudo_system_info::SystemGeneratorWrapper::generate_proto_system_info_entry());

    auto& slot =
        vudo_crash_collection::once_cell_crash_passer_setting()->m_sentry_context_file_path_wrapper;
    auto first = slot.object();
    if (!first) co_return std::unexpected(std::move(first).error());
    if (auto written = write_missing_dump(slot, **first); !written)
        co_return std::unexpected(std::move(written).error());

    auto held = slot.object();
    if (!held) co_return std::unexpected(std::move(held).error());
    const std::shared_ptr<const CrashPasserWrapper> hand_off = *std::move(held);
    auto work = ContextAutoDropDirectory::short_(
        vizuzaror_base::ConstValueDirectory::get_work_root_temporary_directory_path(""));
    auto picked = hand_off->m_sentry_context_info.pick_directory_disk_zip_name_path();
    if (!picked) co_return std::unexpected(std::move(picked).error());

    auto packed = co_await TaskOptimization::spawn_and_wait(
        copy_and_pack(work, std::move(picked->first), std::move(picked->second)));
    if (!packed) co_return std::unexpected(std::move(packed).error());
    if (auto started = SentryClosure::start_closure_call(*packed); !started)
        co_return std::unexpected(std::move(started).error());

    std::optional<SystemProtoInfo> info;
    auto generated = co_await std::move(system_info);
    if (generated) {
        info = *std::move(generated);
    } else {
        VIZ_LOG_AT(vizuzaror_base::LogLevel::Error, kTarget, "{}", generated.error().detailed());
    }

    auto event = report_event(*hand_off, *packed, std::move(info));
    if (!event) co_return std::unexpected(std::move(event).error());
    if (auto sent = SentryClosure::event_closure_call(event->first); !sent)
        co_return std::unexpected(std::move(sent).error());
    if (auto closed = SentryClosure::close_closure_call(event->second); !closed)
        co_return std::unexpected(std::move(closed).error());
    co_return CrateResult<void>{};
}

}  // namespace fault_report
