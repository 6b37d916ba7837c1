#include "vizuzaror_base/files/file_system.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <expected>
#include <optional>
#include <variant>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vizuzaror_base {

CrateResult<void> FileSystem::copy_directory_common(std::string_view source,
                                                    std::string_view target) {
    using S = BaseString0Method;
    const std::string source_root = S::s_p_2_spread(source);
    const std::string target_root = TraitBaseString3::s_p_3_and_create_dir(target);
    auto listed = FileOperatorNative::sorted_file_sync_set(source_root);
    if (!listed) return std::unexpected(std::move(listed.error()));
    for (const std::string& path : *listed) {
        const std::string target_path = target_root + path.substr(source_root.size());
        TraitBaseString3::s_p_3_and_create_dir(S::s_p_2_drop_name(target_path));
        if (auto copied = FileOperatorNative::copy_file(path, target_path); !copied) {
            // A file removed since the walk listed it is not copied, and is no failure.
            struct stat source_st {};
            if (::lstat(path.c_str(), &source_st) != 0 && errno == ENOENT) continue;
            return std::unexpected(
                VIZ_ERR("copy_directory_generic copy file error: " + copied.error().detailed() +
                        ", " + utf8_lossy(path) + ", " + utf8_lossy(target_path)));
        }
    }
    return {};
}

namespace {

// The link's target bytes as they are stored, or the error number.
std::expected<std::string, int> link_target(const std::string& path) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
        if (got < 0) return std::unexpected(errno);
        if (static_cast<std::size_t>(got) < target.size()) {
            target.resize(static_cast<std::size_t>(got));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The error of one entry, or none when the entry is gone since the walk.
std::optional<CrateError> entry_failure(const std::string& path, const std::string& target_path,
                                        std::string why) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
    return VIZ_ERR("copy_directory_generic copy file error: " + why + ", " + utf8_lossy(path) +
                   ", " + utf8_lossy(target_path));
}

}  // namespace

CrateResult<void> FileSystem::copy_directory_keeping_links(std::string_view source,
                                                           std::string_view target) {
    using S = BaseString0Method;
    const std::string source_root = S::s_p_2_spread(source);
    const std::string target_root = TraitBaseString3::s_p_3_and_create_dir(target);
    auto listed = FileOperatorNative::mut_file_set_sync_extended(
        source_root, [](const FileTypeWithPath&) { return CrateResult<bool>(true); }, false);
    if (!listed) return std::unexpected(std::move(listed.error()));
    for (const FileTypeWithPath& entry : *listed) {
        const std::string& path = entry.m_file_disk_path;
        if (path.size() <= source_root.size()) continue;
        const std::string target_path = target_root + path.substr(source_root.size());
        const auto& kind = entry.m_file_enum_type.m_value;
        if (std::holds_alternative<FileEnumTypeCrossed::Directory>(kind)) {
            if (::mkdir(target_path.c_str(), 0755) != 0 && errno != EEXIST)
                if (auto failed = entry_failure(path, target_path,
                                                IoError::from_raw_os_error(errno).debug_text(true)))
                    return std::unexpected(*std::move(failed));
            continue;
        }
        if (std::holds_alternative<FileEnumTypeCrossed::File>(kind)) {
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (auto copied = FileOperatorNative::copy_file(path, target_path); !copied)
                if (auto failed = entry_failure(path, target_path, copied.error().detailed()))
                    return std::unexpected(*std::move(failed));
            continue;
        }
        auto link = link_target(path);
        const int code =
            !link ? link.error() : (::symlink(link->c_str(), target_path.c_str()) == 0 ? 0 : errno);
        if (code != 0)
            if (auto failed = entry_failure(path, target_path,
                                            IoError::from_raw_os_error(code).debug_text(true)))
                return std::unexpected(*std::move(failed));
    }
    return {};
}

}  // namespace vizuzaror_base
