#pragma once
// Direct console output: a message leaves the process in one write, so that lines that other
// processes parse never interleave with another thread's output.

#include <string_view>

namespace vizuzaror_base::detail {

void write_stdout_once(std::string_view text);

}  // namespace vizuzaror_base::detail
