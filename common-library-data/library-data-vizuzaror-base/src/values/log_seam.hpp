#pragma once
// Where this library's records go until the log facade takes them over: the record's level,
// target, source position and message, printed on standard output in one write.

#include <string_view>

namespace vizuzaror_base::detail {

void log_record_seam(std::string_view level, std::string_view target, std::string_view position,
                     std::string_view message);

}  // namespace vizuzaror_base::detail
