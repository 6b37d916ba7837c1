/*
 * Turns a status into an optional: zero gives nullopt, while a nonzero code is logged with the
 * file and line held in `where` and handed back.
 */
#include "audio_relay/check_err.hpp"

#include <fmt/format.h>

#include "tool_base/logger.hpp"

namespace audio_relay {

std::optional<OSStatus> checkErr(OSStatus status, std::source_location where) {
    if (status == 0) return std::nullopt;
    tool_base::logger().error("checkErr(_:file:line:)",
                              fmt::format("veltrano.audio.helper Error: {} ->  {}:{}\n", status,
                                          where.file_name(), where.line()));
    return status;
}

}  // namespace audio_relay
