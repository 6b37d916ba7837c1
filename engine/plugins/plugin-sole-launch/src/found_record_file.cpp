#include "found_record_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace sole_launch {

using vizuzaror_base::CrateResult;
using vizuzaror_base::IoError;

namespace {

CrateResult<std::string> not_regular(const vizuzaror_base::FileTypeWithPath& entry) {
    return std::unexpected(VIZ_ERR("not a regular file: " + entry.m_file_enum_type.debug_text() +
                                   ", " + entry.m_file_disk_path));
}

CrateResult<std::string> read_error(int code, const std::string& path) {
    return std::unexpected(
        VIZ_ERR("read_to_string error: " + IoError::from_raw_os_error(code).debug_text(true) +
                ", file_name: " + path));
}

}  // namespace

CrateResult<std::string> read_found_file(const vizuzaror_base::FileTypeWithPath& entry) {
    const std::string& path = entry.m_file_disk_path;
    if (!entry.m_file_enum_type.is_file()) return not_regular(entry);
    // Opened without following a link and without waiting on a pipe, then checked through the
    // descriptor: an entry swapped for a link or a pipe since the listing is not read either.
    const vizuzaror_base::OpenFile file(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.is_open()) {
        const int code = errno;
        if (code == ELOOP) return not_regular(entry);
        return std::unexpected(
            VIZ_ERR("from_file_result error: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ": " + path));
    }
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) return read_error(errno, path);
    if (!S_ISREG(st.st_mode)) return not_regular(entry);
    // Room for one byte more than its size: a read that leaves room has reached the end, so a
    // file that did not grow is read by one call.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) text.resize(text.size() * 2);
        const ssize_t n = ::read(file.fd(), text.data() + filled, text.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return read_error(errno, path);
        }
        filled += static_cast<std::size_t>(n);
        if (n == 0 || filled < text.size()) break;
    }
    text.resize(filled);
    if (vizuzaror_base::Utf8Error::check(text))
        return std::unexpected(VIZ_ERR(
            "read_to_string error: " +
            IoError::simple("InvalidData", "stream did not contain valid UTF-8").debug_text(true) +
            ", file_name: " + path));
    return text;
}

CrateResult<void> remove_found_file(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return {};
    const int code = errno;
    return std::unexpected(VIZ_ERR(
        "remove file error: " + vizuzaror_base::IoError::from_raw_os_error(code).debug_text(true) +
        ": " + path));
}

}  // namespace sole_launch
