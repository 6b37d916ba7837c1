#include "vudo_crash_collection/crash_catcher_center.hpp"

#include <mutex>

#include "crab_base/context_shared_enum_collection.hpp"
#include "crash_handler.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/file_log_path.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"
#include "vudo_crash_collection/crash_log.hpp"

namespace vudo_crash_collection {

namespace {

std::string short_type_name(std::string_view full) {
    return vizuzaror_base::BaseString0Method::s_p_0_last_type(full);
}

}  // namespace

std::string CrashArmSettings::process_log_file_path() {
    return vizuzaror_base::BaseString0Method::s_p_1_push_path(
        vizuzaror_base::ConstValueDirectory::get_log_directory_path(),
        vizuzaror_base::FileLogPath::once_file_log_path().m_file_name);
}

CrashArmSettings CrashArmSettings::of_this_process() {
    CrashArmSettings settings;
    settings.log_directory = vizuzaror_base::ConstValueDirectory::get_log_directory_path();
    settings.log_file_path = process_log_file_path();
    settings.reporter.inherited_arguments =
        crab_base::ContextSharedEnumCollectionMethod::default_element_argument_vector();
    settings.reporter.process_arguments =
        vizuzaror_base::ProgramInput::input_argument_string_vector();
    settings.versions = crash_version_info_of_process();
    return settings;
}

vizuzaror_base::CrateResult<std::shared_ptr<AttachedCrashHandler>>
CrashCatcherCenterNative::create_with_crash_action(const CrashArmSettings& settings) {
    auto handler = detail::attach_crash_handler(settings);
    if (handler) return handler;
    auto error = VIZ_ERR(handler.error().detailed());
    crash_log(CrashLogLevel::kBoth, "create_action_closure error: " + error.detailed());
    return std::unexpected(std::move(error));
}

std::shared_ptr<CrashCatcherCenterNative> CrashCatcherCenterNative::once_cell_arc_default_self_sync(
    const CrashArmSettings& settings) {
    // The registry lets makers of one element run at once, the first insert winning; this maker
    // attaches the process's handler, so a second one would only fail, and its failure could be
    // the one kept. One maker at a time: the next finds the element the first made.
    static auto* const arming = new std::mutex;
    const std::lock_guard lock(*arming);
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<CrashCatcherCenterNative>(
        [&] { return CrashCatcherCenterNative{create_with_crash_action(settings)}; });
}

vizuzaror_base::CrateResult<void> CrashCatcherCenterBoth::once_cell_arc_default_both_self_sync_once(
    const CrashArmSettings& settings) {
    const auto entry = CrashCatcherCenterNative::once_cell_arc_default_self_sync(settings);
    vizuzaror_base::BaseLogBuilder::check_log_init();
    const std::string name = short_type_name(kFullTypeName);
    if (entry->m_handler) {
        crash_log(CrashLogLevel::kInfo,
                  "once_cell_arc_default_both_self_sync " + name + " success");
        return {};
    }
    crash_log(CrashLogLevel::kError, "once_cell_arc_default_both_self_sync " + name +
                                         " failed: " + entry->m_handler.error().detailed());
    return std::unexpected(entry->m_handler.error());
}

}  // namespace vudo_crash_collection
