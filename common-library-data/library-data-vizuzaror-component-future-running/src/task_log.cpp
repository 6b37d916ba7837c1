/*
 * Hands a task runtime record to the base library's text record writer, splitting the source
 * location into file name and line number.
 */
#include "task_log.hpp"

#include "vizuzaror_base/logging/base_log_builder.hpp"

namespace vizuzaror_future_running::detail {

void task_log(LogLevel level, std::string_view target, std::string_view message,
              std::source_location at) {
    vizuzaror_base::BaseLogBuilder::log_text_record(level, target, at.file_name(), at.line(),
                                                    message);
}

}  // namespace vizuzaror_future_running::detail
