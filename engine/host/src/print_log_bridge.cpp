// The program's log entry: the framework's logger entry, with the arguments unchanged.

#include "engine_host_exports.hpp"
#include "vudo_base/logger_export.hpp"

extern "C" void binary_g_engine_host_10_0_print_log_with_level_integer(const std::uint8_t* text,
                                                                       std::size_t count,
                                                                       std::size_t level) {
    vudo_base::logger_export_10_0_print_log_with_level_integer(text, count, level);
}
