/*
 * Formats a record as one line, such as "[INFO] target position, message", and passes it to
 * write_stdout_once as a single string.
 */
#include "log_seam.hpp"

#include <string>

#include "stdout_write.hpp"

namespace vizuzaror_base::detail {

void log_record_seam(std::string_view level, std::string_view target, std::string_view position,
                     std::string_view message) {
    write_stdout_once(std::string("[") + std::string(level) + "] " + std::string(target) + " " +
                      std::string(position) + ", " + std::string(message) + "\n");
}

}  // namespace vizuzaror_base::detail
