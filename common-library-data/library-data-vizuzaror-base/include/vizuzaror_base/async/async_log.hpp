#pragma once
// The one place where the asynchronous layer writes a log record: a record of this library's
// logger. Until the logger is installed the record is also written to standard error with one
// write, and kept by the facade for the logger, which writes it once installed. It never installs
// the logger itself, so that a lock held while logging never waits for the logger's set-up.

#include <cstdint>
#include <string_view>

namespace vizuzaror_base {

enum class AsyncLogLevel { error, warn, info, debug, trace };

// target: the module path of the writer; file and line: the writing line (__FILE__, __LINE__).
void async_log(AsyncLogLevel level, std::string_view target, std::string_view file,
               std::uint32_t line, std::string_view message);

}  // namespace vizuzaror_base
