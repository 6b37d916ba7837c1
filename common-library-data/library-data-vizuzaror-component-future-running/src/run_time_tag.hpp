#pragma once
// The random tag of a runtime's thread names.

#include <string>

namespace vizuzaror_future_running::detail {

// Five random small letters followed by this library's running count of tags.
std::string run_time_tag();

}  // namespace vizuzaror_future_running::detail
