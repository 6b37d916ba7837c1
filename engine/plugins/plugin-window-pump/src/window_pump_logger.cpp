// The three levels of the glue's log, through the plug-in's log export.

#include "window_pump_logger.hpp"

#include <cstdint>

// Passes each message of the plug-in's glue to its own log entry as bytes, a length and a level,
// where a lower number is more severe.
extern "C" void plugin_g_window_pump_20_0_print_log_with_level_integer(const std::uint8_t* text,
                                                                       std::size_t length,
                                                                       std::uint64_t level);

namespace {
// The length goes along because a string_view need not end in a null character.
void print(std::string_view text, std::uint64_t level) {
    plugin_g_window_pump_20_0_print_log_with_level_integer(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), level);
}
}  // namespace

void WindowPumpLogger::print_window_pump_log_info(std::string_view text) { print(text, 3); }
void WindowPumpLogger::print_window_pump_log_warn(std::string_view text) { print(text, 2); }
void WindowPumpLogger::print_window_pump_log_error(std::string_view text) { print(text, 1); }
