#include "log_seam.hpp"

#include <string>

#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base::detail {

void log_record_seam(std::string_view level, std::string_view target, std::string_view position,
                     std::string_view message) {
    ConsoleWriter::log_message_to_console(std::string("[") + std::string(level) + "] " +
                                          std::string(target) + " " + std::string(position) + ", " +
                                          std::string(message));
}

}  // namespace vizuzaror_base::detail
