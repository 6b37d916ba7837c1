#include "vudo_udp_proto/udp_client_system_native/trait_client_download.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::OpenFile;

namespace {

std::string open_error_text(const char* step, int code, const std::string& path) {
    return std::string("download target ") + step +
           " error: " + vizuzaror_base::IoError::from_raw_os_error(code).debug_text(true) + ": " +
           path;
}

// The target opened for reading and writing without following a link in its last component,
// refused unless it is a regular file, then emptied.
CrateResult<OpenFile> open_target(const std::string& path, struct stat& info) {
    OpenFile file(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666));
    if (!file.is_open()) return std::unexpected(VIZ_ERR(open_error_text("open", errno, path)));
    if (::fstat(file.fd(), &info) != 0)
        return std::unexpected(VIZ_ERR(open_error_text("stat", errno, path)));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(VIZ_ERR("download target is not a regular file: " + path));
    if (::ftruncate(file.fd(), 0) != 0)
        return std::unexpected(VIZ_ERR(open_error_text("truncate", errno, path)));
    const int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::unexpected(VIZ_ERR(open_error_text("fcntl", errno, path)));
    return file;
}

}  // namespace

vizuzaror_base::Task<CrateResult<OpenFile>> TraitClientDownload::download_from_extra_info(
    std::string web_path, SharedExtraInfo extra_info, NotifyHandle notify) const {
    CrateResult<std::string> path;
    {
        auto record = co_await extra_info->read();
        path = co_await (*record)->get_task_disk_file_path();
    }
    if (!path) co_return std::unexpected(std::move(path.error()));
    // The check, the directory, the open and its record under one hold of the write lock: the
    // task's end (which closes the record under the same lock) comes either before, and nothing
    // is created, or after, and it knows the file.
    CrateResult<OpenFile> file;
    {
        auto record = co_await extra_info->write();
        auto allowed = co_await (*record)->target_open_allowed();
        if (!allowed) co_return std::unexpected(std::move(allowed.error()));
        if (!*allowed)
            co_return std::unexpected(
                VIZ_ERR("the task has ended, the target is left alone: " + *path));
        (void)vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(
            vizuzaror_base::BaseString0Method::s_p_2_drop_name(*path));
        struct stat info {};
        file = open_target(*path, info);
        if (!file) co_return std::unexpected(std::move(file.error()));
        auto noted = co_await (*record)->record_opened_file(info.st_dev, info.st_ino);
        if (!noted) co_return std::unexpected(std::move(noted.error()));
    }
    auto transfer = download_from_web_path_closure(std::move(web_path), std::move(extra_info),
                                                   std::move(notify), std::move(*file));
    co_return co_await std::move(transfer);
}

}  // namespace vudo_udp_proto
