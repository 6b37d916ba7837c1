#include "frame_store/frame_store_clean_up.hpp"

#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace frame_store {

using vizuzaror_base::CrateResult;

namespace {

// Whether `path` is `directory` or lies below it, component by component.
bool is_within(std::string_view path, std::string_view directory) {
    return path == directory || (path.size() > directory.size() && path.starts_with(directory) &&
                                 (directory.ends_with('/') || path[directory.size()] == '/'));
}

// The multi-line debug form of a set of paths: "{}" when empty, else one quoted path a line.
std::string set_text(const std::set<std::string>& paths) {
    if (paths.empty()) return "{}";
    std::string text = "{\n";
    for (const auto& path : paths) text += "    " + vizuzaror_base::debug_quoted(path) + ",\n";
    return text + "}";
}

}  // namespace

std::set<std::string> FrameStoreCleanUp::remove_stale_directories(const std::string& today) {
    using vizuzaror_base::BaseString0Method;
    using vizuzaror_base::FileOperatorNative;
    using vizuzaror_base::FileTypeWithPath;
    const std::string root = BaseString0Method::s_p_2_drop_name(today);
    auto walked = FileOperatorNative::mut_file_set_sync_extended(
        root, [](FileTypeWithPath) -> CrateResult<bool> { return true; });
    std::set<std::string> removing;
    std::set<std::string> root_files;
    if (!walked) {
        VIZ_LOG_ERROR("sort {} error: {}", root, walked.error().detailed());
    } else {
        for (const auto& entry : *walked) {
            if (!entry.m_file_enum_type.is_file() || is_within(entry.m_file_disk_path, today))
                continue;
            const std::string parent = BaseString0Method::s_p_2_drop_name(entry.m_file_disk_path);
            // A file directly in the root goes alone: the root holds today's directory.
            if (parent == root) {
                removing.insert(entry.m_file_disk_path);
                root_files.insert(entry.m_file_disk_path);
            } else if (is_within(parent, root)) {
                removing.insert(parent);
            }
        }
    }
    VIZ_LOG_INFO("FrameSharedMemoryManager removing directory set: {}, remove state: true",
                 set_text(removing));
    for (const auto& path : removing) {
        auto removed = root_files.contains(path)
                           ? FileOperatorNative::remove_file(path)
                           : vizuzaror_base::FileSystem::remove_directory(path);
        if (!removed)
            VIZ_LOG_ERROR("remove directory error: {}, path: {}", removed.error().detailed(), path);
    }
    return removing;
}

}  // namespace frame_store
