#include "vizuzaror_base/files/file_system.hpp"

#include <sys/stat.h>

#include <cerrno>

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

}  // namespace vizuzaror_base
