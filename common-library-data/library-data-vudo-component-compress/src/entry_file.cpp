/*
 * Opens tree entries for reading and writes short texts to files through raw POSIX calls. Both
 * opens carry O_NOFOLLOW, which refuses a symbolic link only as the last part of the path; links
 * among the parent directories are still followed. A failed open returns the system's error text
 * together with the path.
 */
#include "entry_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "vizuzaror_base/errors/io_error.hpp"

namespace vudo_compress::detail {

using vizuzaror_base::CrateResult;
using vizuzaror_base::IoError;
using vizuzaror_base::OpenFile;

CrateResult<OpenFile> open_entry_file(std::string_view path) {
    OpenFile file(
        ::open(std::string(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.is_open()) {
        return std::unexpected(
            VIZ_ERR("read result error: " + IoError::last_os_error().debug_text(true) + ": " +
                    std::string(path)));
    }
    return file;
}

CrateResult<void> write_new_file(std::string_view path, std::string_view text) {
    const OpenFile file(::open(std::string(path).c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.is_open()) {
        return std::unexpected(
            VIZ_ERR("new_file_result error: " + IoError::last_os_error().debug_text(true) + ": " +
                    std::string(path)));
    }
    // write may take fewer bytes than offered, so the view shrinks by what was taken: of 10 bytes
    // with 4 taken, 6 are offered next. An empty text skips the loop and leaves an empty file.
    while (!text.empty()) {
        const ssize_t n = ::write(file.fd(), text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(VIZ_ERR(IoError::last_os_error().debug_text(true)));
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace vudo_compress::detail
