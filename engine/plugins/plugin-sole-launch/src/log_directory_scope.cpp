#include "log_directory_scope.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace sole_launch {

bool inside_work_root_log_directory(std::string_view directory) {
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path log = fs::canonical(
        vizuzaror_base::BaseString0Method::s_p_1_push_path(
            vizuzaror_base::ConstValueDirectory::get_work_root_directory_path(), "log"),
        failed);
    if (failed) return false;
    const fs::path named = fs::canonical(fs::path(std::string(directory)), failed);
    if (failed) return false;
    const auto log_components = std::distance(log.begin(), log.end());
    if (std::distance(named.begin(), named.end()) < log_components) return false;
    return std::equal(log.begin(), log.end(), named.begin());
}

}  // namespace sole_launch
