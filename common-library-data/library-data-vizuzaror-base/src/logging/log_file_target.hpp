#pragma once
// Where this library's log records go on disk: the log directory and the file name, found at the
// library's first file write and kept until the log directory suffix is replaced, when the next
// write finds them again. A directory that disappears is made again on the next write that
// misses it.

#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_base::detail {

// Appends the text and a line feed to the file in one write call.
CrateResult<void> append_line_result(std::string_view text, std::string_view path);

// Appends the text as it is to this library's log file in one write call; when the log
// directory is gone, it is made again and the append tried once more.
CrateResult<void> append_text_to_log_file(std::string_view text);

// The same with a line feed after the text.
CrateResult<void> append_line_to_log_file(std::string_view text);

// The same for a text the caller hands over: the line feed goes on its end, no copy is made.
CrateResult<void> append_owned_line_to_log_file(std::string text);

// `log_message_to_file` of a text the caller hands over.
void log_owned_message_to_file(std::string text);

}  // namespace vizuzaror_base::detail
