#include "vizuzaror_base/settings/context_root_directory.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/settings/context_private_element.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vizuzaror_base {

namespace {

using RootMethod = std::function<CrateResult<std::string>()>;

// An empty variable counts as unset: an empty root would put the work root at "/".
CrateResult<std::string> non_empty_env(std::string_view name) {
    auto value = CrossedEnv::get_env(name);
    if (value && value->empty())
        return std::unexpected(VIZ_ERR("env is empty: " + std::string(name)));
    return value;
}

bool is_private_directory(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// The last resort: a directory of this user's own below the system's temporary directory, so
// that no other user can plant or read the tree. A path that is a link, not ours or open to
// others is refused for a fresh directory with a unique name.
std::string private_temporary_root() {
    std::error_code ec;
    const std::string base = utf8_lossy(std::filesystem::temp_directory_path(ec).string());
    const std::string tmp = base.empty() ? "/tmp" : base;
    const std::string fixed =
        BaseString0Method::s_p_1_push_path(tmp, "virav-data-" + std::to_string(::getuid()));
    ::mkdir(fixed.c_str(), 0700);
    if (is_private_directory(fixed)) return fixed;
    std::string pattern = fixed + "-XXXXXX";
    if (::mkdtemp(pattern.data())) return pattern;
    return fixed;
}

std::string choose_default_root() {
    const std::vector<RootMethod> methods = {
        [] {
            auto v = non_empty_env("VIRAV_DATA_ROOT");
            if (!v)
                return CrateResult<std::string>(std::unexpected(
                    std::move(v).error().str_back(VIZ_POS_MSG(std::string("root env not found")))));
            return v;
        },
        []() -> CrateResult<std::string> {
            auto v = non_empty_env("HOME");
            if (!v)
                return std::unexpected(
                    std::move(v).error().str_back(VIZ_POS_MSG(std::string("home env hot found"))));
            return BaseString0Method::s_p_1_std_path(*v);
        },
        []() -> CrateResult<std::string> {
            const auto& library =
                ContextPrivateElement::once_cell_default_private()->m_current_library_path;
            if (!library) return std::unexpected(VIZ_ERR(std::string("library path not found")));
            return BaseString0Method::s_p_2_drop_name(*library);
        },
        []() -> CrateResult<std::string> {
            const auto& exec =
                ContextPrivateElement::once_cell_default_private()->m_current_exec_path;
            if (!exec)
                return std::unexpected(
                    exec.error().str_back(VIZ_POS_MSG(std::string("exec path hot found"))));
            return BaseString0Method::s_p_2_drop_name(*exec);
        },
    };
    CrateError errors;
    std::optional<std::string> chosen;
    for (const auto& method : methods) {
        auto path = method();
        if (path) {
            chosen = std::move(*path);
            break;
        }
        errors = std::move(errors).str_back(context_detail::method_failed_entry(path.error()));
    }
    if (!chosen) chosen = private_temporary_root();
    context_detail::write_report("alloc::string::String", errors, debug_quoted(*chosen));
    return *chosen;
}

}  // namespace

ContextSharedElementRootDirectoryPath::ContextSharedElementRootDirectoryPath()
    : ContextSharedElementRootDirectoryPath(from_necessary_info(choose_default_root())) {}

ContextSharedElementRootDirectoryPath ContextSharedElementRootDirectoryPath::from_necessary_info(
    std::string_view path) {
    ConsoleWriter::log_message_to_console(
        "current process id: " + std::to_string(::getpid()) +
        ", thread id: " + std::to_string(static_cast<unsigned long>(::gettid())));
    return ContextSharedElementRootDirectoryPath(
        Made{}, BaseString0Method::s_p_1_std_path(trim_white_space(path)));
}

std::optional<ContextSharedElementRootDirectoryPath>
ContextSharedElementRootDirectoryPath::from_argument_value_string(std::string text) {
    if (BaseString0Method::s_p_0_drop_white(text).empty()) return std::nullopt;
    return from_necessary_info(text);
}

std::string ContextSharedElementRootDirectoryPath::debug_text(bool pretty) const {
    return DebugStruct("ContextSharedElementRootDirectoryPath", pretty)
        .field("m_rooting_directory_path", m_rooting_directory_path)
        .finish();
}

std::string ContextSharedMixture::get_work_root_directory() {
    const auto root = ContextSharedElementRootDirectoryPath::once_cell_element_arc_default();
    return BaseString0Method::s_p_1_push_path(
        BaseString0Method::s_p_1_push_path(root->m_rooting_directory_path, "shared-file-system"),
        "virav-data-root");
}

}  // namespace vizuzaror_base
