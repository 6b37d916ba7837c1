#include "plugin_quic_fetch/download_allowed_root.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"

namespace plugin_quic_fetch {

using vizuzaror_base::CrateResult;

namespace {

std::string os_error(int code) {
    return vizuzaror_base::IoError::from_raw_os_error(code).debug_text(false);
}

std::optional<std::string> resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
    return std::string(buffer);
}

bool inside(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

std::unexpected<vizuzaror_base::CrateError> refused(const std::string& why,
                                                    const std::string& path) {
    return std::unexpected(VIZ_ERR("download target refused, " + why + ": " + path));
}

// The longest root that holds the path.
const std::string* holding_root(const std::string& path, const std::vector<std::string>& roots) {
    const std::string* found = nullptr;
    for (const auto& root : roots)
        if (inside(path, root) && (found == nullptr || root.size() > found->size())) found = &root;
    return found;
}

}  // namespace

DownloadAllowedRoot DownloadAllowedRoot::from_program_input() {
    DownloadAllowedRoot allowed{
        vizuzaror_base::ProgramInput::filter_from_input_prefix_vector(kSettingKey)};
    if (!allowed.m_roots.empty()) return allowed;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        allowed.m_roots.emplace_back(home);
    allowed.m_roots.push_back(vizuzaror_base::ContextSharedMixture::get_work_root_directory());
    return allowed;
}

CrateResult<vudo_udp_proto::DownloadTargetPlace> DownloadAllowedRoot::check_target_path(
    const std::string& path) const {
    if (path.find('\0') != std::string::npos) return refused("it holds a NUL", path);
    if (path.empty() || path.front() != '/') return refused("it is not absolute", path);
    const std::vector<std::string> parts =
        vudo_udp_proto::DownloadTargetPlace::path_components(path);
    if (parts.empty()) return refused("it names no file", path);
    for (const auto& part : parts)
        if (part == "." || part == "..") return refused("it holds a . or .. component", path);
    std::vector<std::string> roots;
    for (const auto& root : m_roots)
        if (auto real = resolved(root)) roots.push_back(std::move(*real));
    if (roots.empty()) return refused("no allowed root exists", path);

    // Walks the existing directories; a link is followed only to a directory inside a root.
    std::string current;
    std::size_t walked = 0;
    for (; walked < parts.size(); ++walked) {
        const std::string next = current + "/" + parts[walked];
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            if (errno == ENOENT) break;
            return refused("its component " + next + " cannot be read (" + os_error(errno) + ")",
                           path);
        }
        const bool last = walked + 1 == parts.size();
        if (S_ISLNK(info.st_mode)) {
            if (last) return refused("it is a symbolic link", path);
            auto real = resolved(next);
            if (!real || holding_root(*real, roots) == nullptr)
                return refused("the link " + next + " leads out of the allowed roots", path);
            current = std::move(*real);
            continue;
        }
        if (last) {
            if (!S_ISREG(info.st_mode)) return refused("it is not a regular file", path);
            current = next;
            continue;
        }
        if (!S_ISDIR(info.st_mode))
            return refused("its component " + next + " is no directory", path);
        current = next;
    }
    for (; walked < parts.size(); ++walked) current += "/" + parts[walked];
    const std::string* root = holding_root(current, roots);
    if (root == nullptr) return refused("it lies outside the allowed roots", path);
    return vudo_udp_proto::DownloadTargetPlace::beneath_root(
        *root, vudo_udp_proto::DownloadTargetPlace::path_components(current.substr(root->size())),
        path);
}

}  // namespace plugin_quic_fetch
