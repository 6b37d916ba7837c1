#pragma once
// The file name of this library's log file: "exec." (or "build." and the build target inside a
// build step), the executable's file name, ".", the process id, "." and the library's file name
// inside a shared library, ".log.", the day of the library's first log write and ".txt".

#include <string>

namespace vizuzaror_base {

struct FileLogPath {
    std::string m_file_name;

    // The name as it is made now.
    static FileLogPath default_value();
    // ONCE_FILE_LOG_PATH: the name made at the library's first file write, kept for its life.
    static const FileLogPath& once_file_log_path();
};

}  // namespace vizuzaror_base
