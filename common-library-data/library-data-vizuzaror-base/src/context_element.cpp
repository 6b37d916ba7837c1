#include "vizuzaror_base/context_element.hpp"

#include "vizuzaror_base/base_log_builder.hpp"

namespace vizuzaror_base {

namespace context_detail {

namespace {

// A text in double quotes with backslash escapes for quotes, backslashes and control characters.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u{";
                    if (static_cast<unsigned char>(c) >= 0x10) out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                    out += "}";
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace

std::string help_list_debug_text(const std::vector<std::string>& help) {
    if (help.empty()) return "[]";
    std::string out = "[";
    for (const auto& entry : help) out += "\n    " + quoted(entry) + ",";
    return out + "\n]";
}

std::string console_input_error_entry(std::string_view value) {
    return VIZ_POS_MSG("console input error: " + std::string(value));
}

std::string help_available_entry(const std::vector<std::string>& help) {
    return VIZ_POS_MSG("help available value: " + help_list_debug_text(help));
}

std::string input_value_empty_entry() { return VIZ_POS_MSG(std::string("input value empty, using next method")); }

std::string input_value_not_valid_entry(std::string_view value) {
    return VIZ_POS_MSG("input value not valid: " + std::string(value) + ", using next method");
}

std::string method_failed_entry(const CrateError& error) { return VIZ_POS_MSG(error.detailed()); }

void write_report(std::string_view full_type_name, const CrateError& errors, std::string_view value_debug) {
    BaseLogBuilder::log_message_to_console("method_or_default_type: " +
                                           BaseString0Method::s_p_0_last_type(full_type_name) +
                                           " error: " + errors.detailed() + ", using: " + std::string(value_debug));
}

}  // namespace context_detail

}  // namespace vizuzaror_base
