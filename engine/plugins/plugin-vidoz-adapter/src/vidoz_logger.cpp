#include "vidoz_logger.hpp"

#include "vidoz_adapter_entries.hpp"

namespace vidoz_adapter {

namespace {

void print(const std::string& text, std::uint64_t level) {
    plugin_g_vidoz_adapter_29_0_print_log_with_level_integer(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), level);
}

}  // namespace

void VidozLogger::print_vidoz_log_string_trace(std::string text) { print(text, 5); }
void VidozLogger::print_vidoz_log_string_debug(std::string text) { print(text, 4); }
void VidozLogger::print_vidoz_log_string_info(std::string text) { print(text, 3); }
void VidozLogger::print_vidoz_log_string_warn(std::string text) { print(text, 2); }
void VidozLogger::print_vidoz_log_string_error(std::string text) { print(text, 1); }

void VidozLogger::print_vidoz_log_pointer_error(const std::uint8_t* text, std::size_t length) {
    plugin_g_vidoz_adapter_29_0_print_log_with_level_integer(text, length, 1);
}

}  // namespace vidoz_adapter
