#include "vudo_udp_proto/udp_client_system_native/download_target_place.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "vizuzaror_base/errors/io_error.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::OpenFile;

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string os_error(int code) {
    return vizuzaror_base::IoError::from_raw_os_error(code).debug_text(true);
}

std::string step_error_text(const char* step, int code, const std::string& path) {
    return std::string("download target ") + step + " error: " + os_error(code) + ": " + path;
}

// Why opening the component `name` of the directory `parent` failed: a link, no directory, or
// the system's error.
std::string component_error_text(int code, int parent, const std::string& name,
                                 const std::string& walked, const std::string& shown) {
    struct stat info {};
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            return "download target not opened, its component " + walked +
                   " is a symbolic link: " + shown;
        if (code == ENOTDIR)
            return "download target not opened, its component " + walked +
                   " is no directory: " + shown;
    }
    return step_error_text("open", code, shown);
}

}  // namespace

CrateResult<DownloadTargetPlace> DownloadTargetPlace::beneath_root(const std::string& root,
                                                                   std::vector<std::string> below,
                                                                   std::string shown) {
    if (below.empty())
        return std::unexpected(VIZ_ERR("download target names no file below " + root));
    auto opened = std::make_shared<OpenFile>(::open(root.c_str(), kDirectoryFlags));
    if (!opened->is_open())
        return std::unexpected(VIZ_ERR(step_error_text("root open", errno, root)));
    DownloadTargetPlace place;
    place.m_root = std::move(opened);
    place.m_root_path = root == "/" ? "" : root;
    place.m_below = std::move(below);
    place.m_shown = std::move(shown);
    return place;
}

CrateResult<DownloadTargetPlace> DownloadTargetPlace::from_path(const std::string& path) {
    return beneath_root(!path.empty() && path.front() == '/' ? "/" : ".", path_components(path),
                        path);
}

std::vector<std::string> DownloadTargetPlace::path_components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

CrateResult<OpenFile> DownloadTargetPlace::open_emptied(struct stat& info) const {
    OpenFile held;
    int parent = m_root->fd();
    std::string walked = m_root_path;
    for (std::size_t at = 0; at + 1 < m_below.size(); ++at) {
        const std::string& name = m_below[at];
        walked += "/" + name;
        OpenFile next(::openat(parent, name.c_str(), kDirectoryFlags));
        if (!next.is_open() && errno == ENOENT) {
            if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
                return std::unexpected(VIZ_ERR(step_error_text("directory create", errno, walked)));
            next = OpenFile(::openat(parent, name.c_str(), kDirectoryFlags));
        }
        if (!next.is_open()) {
            const int code = errno;
            return std::unexpected(
                VIZ_ERR(component_error_text(code, parent, name, walked, m_shown)));
        }
        held = std::move(next);
        parent = held.fd();
    }
    const std::string& name = m_below.back();
    // Non-blocking, so that a FIFO in its place does not hold the open.
    OpenFile file(::openat(parent, name.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666));
    if (!file.is_open()) {
        const int code = errno;
        return std::unexpected(
            VIZ_ERR(component_error_text(code, parent, name, walked + "/" + name, m_shown)));
    }
    if (::fstat(file.fd(), &info) != 0)
        return std::unexpected(VIZ_ERR(step_error_text("stat", errno, m_shown)));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(VIZ_ERR("download target is not a regular file: " + m_shown));
    if (::ftruncate(file.fd(), 0) != 0)
        return std::unexpected(VIZ_ERR(step_error_text("truncate", errno, m_shown)));
    const int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::unexpected(VIZ_ERR(step_error_text("fcntl", errno, m_shown)));
    return file;
}

}  // namespace vudo_udp_proto
