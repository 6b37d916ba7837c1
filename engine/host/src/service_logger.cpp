#include "service_logger.hpp"

#include "engine_host_exports.hpp"

namespace engine_host {

namespace {

void print_with_level(const std::string& text, std::size_t level) {
    binary_g_engine_host_10_0_print_log_with_level_integer(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), level);
}

}  // namespace

void ServiceLogger::print_log_string_info(std::string text) { print_with_level(text, 3); }
void ServiceLogger::print_log_string_warn(std::string text) { print_with_level(text, 2); }
void ServiceLogger::print_log_string_error(std::string text) { print_with_level(text, 1); }

}  // namespace engine_host
