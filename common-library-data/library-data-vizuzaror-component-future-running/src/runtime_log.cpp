/*
 * Sends the runtime's error messages to the asynchronous logger under one fixed target, with the
 * file and line the caller gives.
 */
#include "runtime_log.hpp"

#include "vizuzaror_base/async/async_log.hpp"

namespace vizuzaror_future_running::detail {

void log_runtime_error(std::string_view file, std::uint32_t line, std::string_view message) {
    vizuzaror_base::async_log(vizuzaror_base::AsyncLogLevel::error, kBaseRunTimeTarget, file, line,
                              message);
}

}  // namespace vizuzaror_future_running::detail
