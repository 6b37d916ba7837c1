#include "vudo_base/context_pass.hpp"

#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vudo_base {

namespace {

std::int32_t pass_path(const std::string& path, void* context, ContextPathCallback callback) {
    return callback(context, reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
}

}  // namespace

std::string ContextPassStruct::directory_log_path_with_prefix(std::string_view prefix) {
    return vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(
        vizuzaror_base::BaseString0Method::s_p_1_push_path(
            vizuzaror_base::ConstValueDirectory::get_log_directory_path(),
            vizuzaror_base::BaseString0Method::s_p_0_drop_white(prefix)));
}

std::int32_t ContextPassStruct::context_pass_11_1_get_log_directory_path(
    std::string_view prefix, void* context, ContextPathCallback callback) {
    return pass_path(directory_log_path_with_prefix(prefix), context, callback);
}

std::int32_t ContextPassStruct::context_pass_11_3_get_current_library_or_exec_directory(
    void* context, ContextPathCallback callback) {
    return pass_path(
        vizuzaror_base::ConstValueDirectory::get_current_library_or_exec_directory_path(), context,
        callback);
}

}  // namespace vudo_base
