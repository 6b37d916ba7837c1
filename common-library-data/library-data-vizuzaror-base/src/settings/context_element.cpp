#include "vizuzaror_base/settings/context_element.hpp"

#include "vizuzaror_base/values/console_writer.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vizuzaror_base {

namespace context_detail {

std::string help_list_debug_text(const std::vector<std::string>& help) {
    return debug_text(help, true);
}

std::string console_input_error_entry(std::string_view value) {
    return VIZ_POS_MSG("console input error: " + std::string(value));
}

std::string help_available_entry(const std::vector<std::string>& help) {
    return VIZ_POS_MSG("help available value: " + help_list_debug_text(help));
}

std::string input_value_empty_entry() {
    return VIZ_POS_MSG(std::string("input value empty, using next method"));
}

std::string input_value_not_valid_entry(std::string_view value) {
    return VIZ_POS_MSG("input value not valid: " + std::string(value) + ", using next method");
}

std::string method_failed_entry(const CrateError& error) { return VIZ_POS_MSG(error.detailed()); }

void write_report(std::string_view full_type_name, const CrateError& errors,
                  std::string_view value_debug) {
    ConsoleWriter::log_message_to_console(
        "method_or_default_type: " + BaseString0Method::s_p_0_last_type(full_type_name) +
        " error: " + errors.detailed() + ", using: " + std::string(value_debug));
}

}  // namespace context_detail

}  // namespace vizuzaror_base
