#pragma once
// The one place where the asynchronous layer writes a log record. Until the log facade exists it
// writes the record to standard error with one write.

#include <string_view>

namespace vizuzaror_base {

enum class AsyncLogLevel { error, warn, info, debug, trace };

// target: the module path of the writer; position: its position text (VIZ_POS()).
void async_log(AsyncLogLevel level, std::string_view target, std::string_view position,
               std::string_view message);

}  // namespace vizuzaror_base
