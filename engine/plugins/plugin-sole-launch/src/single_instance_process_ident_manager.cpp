#include "sole_launch/single_instance_process_ident_manager.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "earlier_record_steps.hpp"
#include "flow_log.hpp"
#include "found_record_file.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"
#include "vudo_system_info/system_core_wrapper.hpp"

namespace sole_launch {

namespace {

using Json = nlohmann::ordered_json;
using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::trim_white_space;
using vudo_crash_collection::ContextSharedElementCrashPasserStruct;

constexpr std::string_view kBaseDirectory = "process-single";
constexpr std::size_t kListedRecords = 4;

CrateError shape_error(std::string_view what) {
    return VIZ_ERR("SingleInstanceProcessIdentManager " + std::string(what));
}

CrateResult<const Json*> member(const Json& json, std::string_view name) {
    const auto found = json.find(std::string(name));
    if (found == json.end())
        return std::unexpected(shape_error("missing field `" + std::string(name) + "`"));
    return &*found;
}

CrateResult<std::string> text_member(const Json& json, std::string_view name) {
    auto value = member(json, name);
    if (!value) return std::unexpected(std::move(value.error()));
    if (!(*value)->is_string())
        return std::unexpected(shape_error("field `" + std::string(name) + "` is no string"));
    return (*value)->get<std::string>();
}

CrateResult<std::uint32_t> ident_member(const Json& json, std::string_view name) {
    auto value = member(json, name);
    if (!value) return std::unexpected(std::move(value.error()));
    if (!(*value)->is_number_unsigned() ||
        (*value)->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(shape_error("field `" + std::string(name) + "` is no u32"));
    return static_cast<std::uint32_t>((*value)->get<std::uint64_t>());
}

// The record in a found file; the file is to be removed when this fails.
CrateResult<SingleInstanceProcessIdentManager> read_record(
    const vizuzaror_base::FileTypeWithPath& entry) {
    auto text = read_found_file(entry);
    if (!text) return std::unexpected(std::move(text.error()));
    return vizuzaror_base::serde_from_json_string<SingleInstanceProcessIdentManager>(*text);
}

}  // namespace

SingleInstanceProcessIdentManager SingleInstanceProcessIdentManager::current(
    std::string_view category) {
    using vizuzaror_base::ConstValueDirectory;
    const std::string base =
        ConstValueDirectory::get_work_root_cached_directory_path(kBaseDirectory);
    const std::string directory = trim_white_space(category).empty()
                                      ? base
                                      : vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(
                                            BaseString0Method::s_p_1_push_path(base, category));
    const std::string name = BaseString0Method::s_p_2_valid_file_name(
        "process-" + vizuzaror_base::CrossedTimeString::time_stamp_with_random_string() +
        ".json.txt");
    SingleInstanceProcessIdentManager record;
    record.m_process_category = std::string(category);
    record.m_single_process_ident = vizuzaror_base::CrossedProcess::process_id();
    record.m_file_disk_path =
        BaseString0Method::s_p_1_std_path(BaseString0Method::s_p_1_push_path(directory, name));
    record.m_wrapper_info = ContextSharedElementCrashPasserStruct::default_setting(
        ConstValueDirectory::get_log_directory_path(),
        vudo_crash_collection::crash_version_info_of_process(),
        vudo_crash_collection::NativeBuildTargetInfo::from_compiled_build_info());
    return record;
}

std::vector<SingleInstanceRecordFile>
SingleInstanceProcessIdentManager::disk_directory_process_list_exclude_self(
    const SingleInstanceProcessIdentManager& current) {
    // Links are listed, never followed: each is removed below as what it is.
    auto entries = vizuzaror_base::FileOperatorNative::mut_file_set_sync_extended(
        BaseString0Method::s_p_2_drop_name(current.m_file_disk_path),
        [](vizuzaror_base::FileTypeWithPath entry) -> CrateResult<bool> {
            return !entry.m_file_enum_type.is_dir();
        },
        false);
    if (!entries) {
        VIZ_LOG_ERROR("{}", entries.error().detailed());
        return {};
    }
    std::sort(entries->begin(), entries->end(),
              [](const auto& a, const auto& b) { return a.m_file_disk_path < b.m_file_disk_path; });
    const std::string_view category = trim_white_space(current.m_process_category);
    const std::uint32_t self = vizuzaror_base::CrossedProcess::process_id();
    std::vector<SingleInstanceRecordFile> listed;
    for (const auto& entry : *entries) {
        auto record = read_record(entry);
        if (!record) {
            VIZ_LOG_ERROR("{}", record.error().detailed());
            (void)remove_found_file(entry.m_file_disk_path);
            continue;
        }
        if (record->m_single_process_ident == self ||
            trim_white_space(record->m_process_category) != category)
            continue;
        listed.push_back({*std::move(record), entry.m_file_disk_path});
    }
    // Newest first by the name each record stores: the stamps sort as texts.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        return BaseString0Method::s_p_2_last_name(a.m_record.m_file_disk_path) >
               BaseString0Method::s_p_2_last_name(b.m_record.m_file_disk_path);
    });
    if (listed.size() > kListedRecords) listed.resize(kListedRecords);
    return listed;
}

CrateResult<void> SingleInstanceProcessIdentManager::save_current_to_file(
    const SingleInstanceProcessIdentManager& record) {
    auto text = vizuzaror_base::pretty_string(record);
    if (!text) return std::unexpected(std::move(text.error()));
    return vizuzaror_base::FileSystem::new_file_result(record.m_file_disk_path, *text);
}

vizuzaror_base::Task<CrateResult<void>>
SingleInstanceProcessIdentManager::kill_previous_updating_current(std::string category,
                                                                  HandOverChance chance) {
    const SingleInstanceProcessIdentManager record = current(category);
    const std::vector<SingleInstanceRecordFile> earlier =
        disk_directory_process_list_exclude_self(record);
    // The call's lines go to the log together, when it ends. Each record is shown twice (the
    // listing, its removal), its text made once.
    const auto log = std::make_shared<FlowLog>();
    std::vector<std::string> shown(earlier.size());
    if (FlowLog::passes(vizuzaror_base::LogLevel::Info)) {
        vizuzaror_base::DebugList listing(true);
        for (std::size_t i = 0; i < earlier.size(); ++i)
            listing.entry_raw(shown[i] = earlier[i].debug_text(true));
        log->info("process_file_path_set: {}", listing.finish());
    }
    const auto lock = std::make_shared<CallLock>();
    const auto core = vudo_system_info::SystemCoreWrapper::once_default_system_core();
    // The name every recorded process must run to be ended: this program's, as it was started.
    const std::string exec_name = BaseString0Method::s_p_2_last_name(
        vizuzaror_base::ConstValueDirectory::get_current_exec_path());
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        const SingleInstanceRecordFile& file = earlier[i];
        auto ended = co_await end_recorded_process(core, exec_name, file, log);
        if (!ended) log->error("{}", ended.error().detailed());
        auto stepped = co_await vizuzaror_future_running::TaskOptimization::spawn_and_wait(
            hand_over_and_remove(lock, file, chance, log, std::move(shown[i])));
        if (!stepped) {
            vizuzaror_future_running::detail::log_spawn_failure(stepped.error());
            log->error("{}", stepped.error().detailed());
        }
    }
    auto saved = save_current_to_file(record);
    log->flush();
    co_return saved;
}

Json SingleInstanceProcessIdentManager::to_json() const {
    Json json = Json::object();
    json["m_process_category"] = m_process_category;
    json["m_single_process_ident"] = m_single_process_ident;
    json["m_file_disk_path"] = m_file_disk_path;
    json["m_wrapper_info"] = m_wrapper_info.to_json();
    return json;
}

CrateResult<SingleInstanceProcessIdentManager> SingleInstanceProcessIdentManager::from_json(
    const Json& json) {
    if (!json.is_object()) return std::unexpected(shape_error("is no object"));
    SingleInstanceProcessIdentManager record;
    auto category = text_member(json, "m_process_category");
    if (!category) return std::unexpected(std::move(category.error()));
    auto ident = ident_member(json, "m_single_process_ident");
    if (!ident) return std::unexpected(std::move(ident.error()));
    auto path = text_member(json, "m_file_disk_path");
    if (!path) return std::unexpected(std::move(path.error()));
    auto wrapper = member(json, "m_wrapper_info");
    if (!wrapper) return std::unexpected(std::move(wrapper.error()));
    auto info = ContextSharedElementCrashPasserStruct::from_json(**wrapper);
    if (!info) return std::unexpected(std::move(info.error()));
    record.m_process_category = *std::move(category);
    record.m_single_process_ident = *ident;
    record.m_file_disk_path = *std::move(path);
    record.m_wrapper_info = *std::move(info);
    return record;
}

std::string SingleInstanceProcessIdentManager::debug_text(bool pretty) const {
    const auto wrapper = m_wrapper_info.debug_text();
    return vizuzaror_base::DebugStruct("SingleInstanceProcessIdentManager", pretty)
        .field("m_process_category", m_process_category)
        .field("m_single_process_ident", m_single_process_ident)
        .field("m_file_disk_path", m_file_disk_path)
        .field_raw("m_wrapper_info", wrapper ? *wrapper : wrapper.error().debug_text(pretty))
        .finish();
}

std::string SingleInstanceRecordFile::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("SingleInstanceRecordFile", pretty)
        .field_raw("m_record", m_record.debug_text(pretty))
        .field("m_found_path", m_found_path)
        .finish();
}

}  // namespace sole_launch
