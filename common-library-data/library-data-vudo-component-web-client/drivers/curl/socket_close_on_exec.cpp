/*
 * Keeps libcurl's sockets from passing to programs that child processes execute. open_socket asks
 * for the flag in the socket call itself, leaving no moment without it. NewSocketsMark compares
 * two listings of /proc/self/fd and marks the sockets that only the later one holds.
 */
#include "socket_close_on_exec.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>

namespace vudo_web_client::detail {

namespace {

// The process's open descriptors, as the system lists them.
std::set<int> open_descriptors() {
    std::set<int> found;
    DIR* directory = ::opendir("/proc/self/fd");
    if (directory == nullptr) return found;
    const int own = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the listing's own descriptor, which is
        // closed before the set is returned.
        if (end != entry->d_name && *end == '\0' && fd != own) found.insert(static_cast<int>(fd));
    }
    ::closedir(directory);
    return found;
}

}  // namespace

curl_socket_t open_socket(void*, curlsocktype, curl_sockaddr* address) {
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

NewSocketsMark::NewSocketsMark() : before_(open_descriptors()) {}

void NewSocketsMark::mark() const {
    for (const int fd : open_descriptors()) {
        if (before_.count(fd)) continue;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) (void)::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

}  // namespace vudo_web_client::detail
