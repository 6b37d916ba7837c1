#include "logger_method.hpp"

#include <cstdint>

#include "frame_reader/frame_reader_entries.hpp"

namespace frame_reader_module {

namespace {

const std::uint8_t* log_bytes_of(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

void print(std::string_view text, std::string_view level) {
    plugin_g_frame_reader_30_0_print_log_with_level_string(log_bytes_of(text), text.size(),
                                                           log_bytes_of(level), level.size());
}

}  // namespace

void LoggerMethod::print_info(std::string_view text) { print(text, "info"); }
void LoggerMethod::print_error(std::string_view text) { print(text, "error"); }

}  // namespace frame_reader_module
