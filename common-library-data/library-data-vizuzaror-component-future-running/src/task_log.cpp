#include "task_log.hpp"

#include "vizuzaror_base/base_log_builder.hpp"

namespace vizuzaror_future_running::detail {

void task_log(AsyncLogLevel level, std::string_view target, std::string_view position,
              std::string_view message) {
    vizuzaror_base::async_log(level, target, position, message);
}

void log_message_both_file_console(std::string_view text) {
    vizuzaror_base::BaseLogBuilder::log_message_to_console(text);
    vizuzaror_base::async_log(AsyncLogLevel::error, kConstRunTime10Target, "", text);
}

}  // namespace vizuzaror_future_running::detail
