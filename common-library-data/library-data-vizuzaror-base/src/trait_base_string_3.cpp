#include "vizuzaror_base/base_log_builder.hpp"
#include "vizuzaror_base/base_string.hpp"
#include "vizuzaror_base/file_system.hpp"

namespace vizuzaror_base {

std::string TraitBaseString3::s_p_3_and_create_dir(std::string_view path) {
    std::string n = BaseString0Method::s_p_1_std_path(path);
    auto created = FileOperatorNative::create_directory_ignoring_exist(n);
    if (created) return BaseString0Method::s_p_2_spread(n);
    const CrateError error = std::move(created.error()).str_back(VIZ_POS());
    BaseLogBuilder::log_message_to_console(error.detailed() + "\n");
    return n;
}

}  // namespace vizuzaror_base
