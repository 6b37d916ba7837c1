#include "pepper_logger.hpp"

#include "pepper_canvas/pepper_canvas_entries.hpp"

namespace {

void print(const std::string& text, std::uint64_t level) {
    plugin_g_pepper_canvas_29_0_print_log_with_level_integer(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), level);
}

}  // namespace

void PepperLogger::print_log_pepper_string_trace(std::string&& text) { print(text, 5); }
void PepperLogger::print_log_pepper_string_debug(std::string&& text) { print(text, 4); }
void PepperLogger::print_log_pepper_string_info(std::string&& text) { print(text, 3); }
void PepperLogger::print_log_pepper_string_warn(std::string&& text) { print(text, 2); }
void PepperLogger::print_log_pepper_string_error(std::string&& text) { print(text, 1); }
