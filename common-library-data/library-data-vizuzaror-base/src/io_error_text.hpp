#pragma once
// Multi-line debug renderings of operating-system errors, the way the error texts of the file
// layer and the platform layer embed them.

#include <string>
#include <string_view>

namespace vizuzaror_base::detail {

// "Os {" with the error number, its kind name and the system's message, one member a line.
std::string io_error_debug(int code);

// "Custom {" with a kind name and a message: an error that the system did not report itself.
std::string custom_error_debug(std::string_view kind, std::string_view message);

}  // namespace vizuzaror_base::detail
