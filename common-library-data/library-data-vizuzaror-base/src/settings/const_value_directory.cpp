#include "vizuzaror_base/settings/const_value_directory.hpp"

#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/context_private_element.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

namespace {

using S = BaseString0Method;

std::string create(std::string_view path) { return TraitBaseString3::s_p_3_and_create_dir(path); }

std::string work_root_created() { return create(ContextSharedMixture::get_work_root_directory()); }

std::string below_work_root(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    return create(
        S::s_p_1_push_path(S::s_p_1_push_path(S::s_p_1_push_path(work_root_created(), a), b), c));
}

std::string below_temporary(std::string_view name, std::string_view child) {
    return create(S::s_p_1_push_path(
        ConstValueDirectory::get_work_root_temporary_directory_path(name), child));
}

std::string below_cached(std::string_view name) {
    return ConstValueDirectory::get_work_root_cached_directory_path(name);
}

std::string random_stamp() {
    return S::s_p_2_valid_file_name(CrossedTimeString::time_stamp_with_random_string());
}

}  // namespace

std::string ConstValueDirectory::get_current_exec_path() {
    const auto& exec = ContextPrivateElement::once_cell_default_private()->m_current_exec_path;
    if (exec) return *exec;
    ConsoleWriter::log_message_to_console(
        exec.error().str_back(VIZ_POS_MSG(std::string("exec path error"))).detailed());
    return {};
}

std::optional<std::string> ConstValueDirectory::get_current_library_path() {
    return ContextPrivateElement::once_cell_default_private()->m_current_library_path;
}

std::string ConstValueDirectory::get_current_library_or_exec_path() {
    auto library = get_current_library_path();
    return library ? *library : get_current_exec_path();
}

std::string ConstValueDirectory::get_current_library_or_exec_directory_path() {
    return S::s_p_2_drop_name(get_current_library_or_exec_path());
}

std::string ConstValueDirectory::get_current_exec_directory_path() {
    return create(S::s_p_2_drop_name(get_current_exec_path()));
}

std::string ConstValueDirectory::get_work_root_directory_path() { return work_root_created(); }

std::string ConstValueDirectory::get_log_directory_path() {
    std::string suffix(
        trim_white_space(ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
                             ->to_console_argument_value()));
    if (suffix.empty()) suffix = S::s_p_1_push_path("..", "log");
    return create(S::s_p_1_push_path(
        S::s_p_1_push_path(ContextSharedMixture::get_work_root_directory(), "log"), suffix));
}

std::string ConstValueDirectory::get_task_symbol_version_file_directory(std::string_view version) {
    return below_work_root("sym-directory", S::s_p_2_valid_file_name(version));
}

std::string ConstValueDirectory::get_task_symbol_target_file_directory(std::string_view target,
                                                                       std::string_view version) {
    return below_work_root("sym-directory", S::s_p_2_valid_file_name(version),
                           S::s_p_2_valid_file_name(target));
}

std::string ConstValueDirectory::get_task_pending_inverse_video_directory() {
    return below_work_root("video-inverse");
}

std::string ConstValueDirectory::get_task_pending_download_directory_path() {
    return below_work_root("pending-download");
}

std::string ConstValueDirectory::get_resource_directory_path() {
    return below_work_root("resource");
}

std::string ConstValueDirectory::get_work_root_temporary_directory_path(std::string_view name) {
    return below_work_root("temporary-data", name);
}

std::string ConstValueDirectory::get_temporary_random_directory_path() {
    return TraitBaseString3::s_p_3_create_new_dir(get_work_root_temporary_directory_path("r"),
                                                  [] { return "r-" + random_stamp(); });
}

std::string ConstValueDirectory::get_temporary_random_suffix_directory_path(
    std::string_view suffix) {
    const std::string text(suffix);
    return TraitBaseString3::s_p_3_create_new_dir(
        get_work_root_temporary_directory_path("r"),
        [&text] { return S::s_p_2_valid_file_name("s-" + text + "-" + random_stamp()); });
}

std::string ConstValueDirectory::get_temporary_neural_working_directory() {
    return get_work_root_temporary_directory_path("neural-working");
}

std::string ConstValueDirectory::get_temporary_memory_shared_directory_path() {
    auto date = CrossedTimeString::current_time_local_or_utc().to_time_string_year_month_day();
    if (!date) {
        ConsoleWriter::log_message_to_console("get_memory_cached_directory_path error: " +
                                              date.error().detailed());
        date = std::string("1900-01-01");
    }
    return below_temporary("memory-shared", *date);
}

std::string ConstValueDirectory::get_work_root_cached_directory_path(std::string_view name) {
    return below_work_root("cached-data", name);
}

std::string ConstValueDirectory::get_cached_project_directory() {
    return below_cached("project-git");
}

std::string ConstValueDirectory::get_cached_image_class_directory_path() {
    return below_cached("image-class");
}

std::string ConstValueDirectory::get_cached_video_source_face_directory_path() {
    return below_cached("video-source-face");
}

std::string ConstValueDirectory::get_cached_compiled_meta_directory_path() {
    return below_cached("compiled-meta");
}

std::string get_build_cache_directory_path() { return below_work_root("log", "build-cache"); }

std::string get_work_root_cached_directory_path() {
    return ConstValueDirectory::get_work_root_temporary_directory_path("deprecated-cached");
}

std::string get_sample_data_directory_path() {
    return ConstValueDirectory::get_work_root_temporary_directory_path("fire-sample");
}

CrateResult<std::string> ConstValuePath::user_directory() { return CrossedEnv::get_env("HOME"); }

}  // namespace vizuzaror_base
