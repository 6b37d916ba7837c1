#include "found_record_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/file_system.hpp"

namespace sole_launch {

using vizuzaror_base::CrateResult;

CrateResult<std::string> read_found_file(const vizuzaror_base::FileTypeWithPath& entry) {
    const std::string& path = entry.m_file_disk_path;
    struct stat st {};
    if (!entry.m_file_enum_type.is_file() || ::lstat(path.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return std::unexpected(
            VIZ_ERR("not a regular file: " + entry.m_file_enum_type.debug_text() + ", " + path));
    return vizuzaror_base::FileSystem::from_file_result(path);
}

CrateResult<void> remove_found_file(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return {};
    const int code = errno;
    return std::unexpected(VIZ_ERR(
        "remove file error: " + vizuzaror_base::IoError::from_raw_os_error(code).debug_text(true) +
        ": " + path));
}

}  // namespace sole_launch
