#pragma once
// Where the code runs from, and the directory tree below the work root. Every tree getter
// creates its directory (with missing parents) and returns the canonical path; none fails: a
// directory that cannot be created is reported on standard output and its path still returned.

#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base {

struct ConstValueDirectory {
    // Locations of the running code.
    static std::string get_current_exec_path();
    static std::optional<std::string> get_current_library_path();
    static std::string get_current_library_or_exec_path();
    static std::string get_current_library_or_exec_directory_path();
    static std::string get_current_exec_directory_path();

    // The tree below the work root.
    static std::string get_work_root_directory_path();
    static std::string get_log_directory_path();
    static std::string get_task_symbol_version_file_directory(std::string_view version);
    static std::string get_task_symbol_target_file_directory(std::string_view target,
                                                             std::string_view version);
    static std::string get_task_pending_inverse_video_directory();
    static std::string get_task_pending_download_directory_path();
    static std::string get_resource_directory_path();
    static std::string get_work_root_temporary_directory_path(std::string_view name);
    static std::string get_temporary_random_directory_path();
    static std::string get_temporary_random_suffix_directory_path(std::string_view suffix);
    static std::string get_temporary_neural_working_directory();
    static std::string get_temporary_memory_shared_directory_path();
    static std::string get_work_root_cached_directory_path(std::string_view name);
    static std::string get_cached_project_directory();
    static std::string get_cached_image_class_directory_path();
    static std::string get_cached_video_source_face_directory_path();
    static std::string get_cached_compiled_meta_directory_path();
};

// "log", "build-cache" below the work root.
std::string get_build_cache_directory_path();
// "temporary-data", "deprecated-cached" below the work root.
std::string get_work_root_cached_directory_path();
// "temporary-data", "fire-sample" below the work root.
std::string get_sample_data_directory_path();

struct ConstValuePath {
    // The value of HOME.
    static CrateResult<std::string> user_directory();
};

}  // namespace vizuzaror_base
