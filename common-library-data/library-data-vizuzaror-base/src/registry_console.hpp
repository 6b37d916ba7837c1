#pragma once
// The registry's direct console writer: it works before and without any logger.

#include <string_view>

namespace vizuzaror_base::detail {

// Writes the text and a line feed to standard output with one write call.
void registry_console_line(std::string_view text);

}  // namespace vizuzaror_base::detail
