#include "vizuzaror_base/files/program_input.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/registry/process_start_facts.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/url_userinfo_redaction.hpp"

namespace vizuzaror_base {

namespace {

std::vector<std::string> matching_values(const std::vector<std::string>& arguments,
                                         std::string_view key) {
    const std::string prefix = "--" + std::string(key) + "=";
    std::vector<std::string> values;
    for (const auto& argument : arguments) {
        const std::string_view trimmed = trim_white_space(argument);
        if (trimmed.starts_with(prefix)) values.emplace_back(trimmed.substr(prefix.size()));
    }
    return values;
}

CrateError not_found(std::string position, std::string_view key) {
    return CrateError::from_str(position + ", prefix " + std::string(key) + " not found, using --" +
                                std::string(key) + "= to set")
        .str_back(option_empty_text(TraitSourcePath<std::optional<std::string>>::struct_name()));
}

std::string parse_error_text(std::string_view type, std::string_view kind) {
    return std::string(type) + " {\n    kind: " + std::string(kind) + ",\n}";
}

// Accepts an optional sign, digits with an optional fraction (digits on one side at least), an
// optional exponent, or the words inf, infinity and nan; nothing else.
bool is_float_text(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::string_view rest = text.substr(i);
    if (ascii_lower_equal(rest, "inf") || ascii_lower_equal(rest, "infinity") ||
        ascii_lower_equal(rest, "nan"))
        return true;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

}  // namespace

ProgramInput ProgramInput::from_program_input() {
    return ProgramInput(input_argument_string_vector());
}

std::vector<std::string> ProgramInput::input_argument_string_vector() {
    return ProcessStartFacts::once_cell_process_start_facts().m_arguments;
}

std::vector<std::string> ProgramInput::shown_argument_string_vector() {
    std::vector<std::string> arguments = input_argument_string_vector();
    for (auto& argument : arguments) argument = redact_url_userinfo(argument);
    return arguments;
}

std::vector<std::string> ProgramInput::filter_self_from_with_prefix_vector(
    std::string_view key) const {
    return matching_values(arguments_, key);
}

std::vector<std::string> ProgramInput::filter_self_from_with_prefix_split_comma_vector(
    std::string_view key) const {
    std::vector<std::string> pieces;
    for (const auto& value : matching_values(arguments_, key)) {
        std::size_t start = 0;
        for (std::size_t at = 0; at <= value.size(); ++at) {
            if (at != value.size() && value[at] != ',') continue;
            const std::string_view piece =
                trim_white_space(std::string_view(value).substr(start, at - start));
            if (!piece.empty()) pieces.emplace_back(piece);
            start = at + 1;
        }
    }
    return pieces;
}

CrateResult<std::string> ProgramInput::filter_self_from_with_prefix(std::string_view key) const {
    auto values = matching_values(arguments_, key);
    if (values.empty()) return std::unexpected(not_found(VIZ_POS(), key));
    return std::move(values.front());
}

CrateResult<std::uint64_t> ProgramInput::filter_self_from_with_prefix_usize(
    std::string_view key) const {
    auto value = filter_self_from_with_prefix(key);
    if (!value) return std::unexpected(std::move(value).error());
    std::string_view digits = *value;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    const char* kind = nullptr;
    std::uint64_t number = 0;
    if (digits.empty()) kind = value->empty() ? "Empty" : "InvalidDigit";
    for (char c : digits) {
        if (kind) break;
        if (c < '0' || c > '9') {
            kind = "InvalidDigit";
        } else if (number > (UINT64_MAX - static_cast<unsigned>(c - '0')) / 10) {
            kind = "PosOverflow";
        } else {
            number = number * 10 + static_cast<unsigned>(c - '0');
        }
    }
    if (kind)
        return std::unexpected(
            VIZ_ERR("usize parse error: " + parse_error_text("ParseIntError", kind) +
                    ", radix: 10, value: " + *value));
    return number;
}

CrateResult<double> ProgramInput::filter_self_from_with_prefix_float(std::string_view key) const {
    auto value = filter_self_from_with_prefix(key);
    if (!value) return std::unexpected(std::move(value).error());
    if (!is_float_text(*value))
        return std::unexpected(
            VIZ_ERR("float parse error: " +
                    parse_error_text("ParseFloatError", value->empty() ? "Empty" : "Invalid") +
                    ", value: " + *value));
    return std::strtod(value->c_str(), nullptr);
}

CrateResult<std::string> ProgramInput::filter_from_input_prefix(std::string_view key) {
    auto values = matching_values(input_argument_string_vector(), key);
    if (values.empty()) return std::unexpected(not_found(VIZ_POS(), key));
    return std::move(values.front());
}

std::vector<std::string> ProgramInput::filter_from_input_prefix_vector(std::string_view key) {
    return from_program_input().filter_self_from_with_prefix_vector(key);
}

std::vector<std::string> ProgramInput::filter_from_input_prefix_split_comma_vector(
    std::string_view key) {
    return from_program_input().filter_self_from_with_prefix_split_comma_vector(key);
}

CrateResult<std::uint64_t> ProgramInput::filter_from_input_prefix_usize(std::string_view key) {
    return from_program_input().filter_self_from_with_prefix_usize(key);
}

CrateResult<double> ProgramInput::filter_from_input_prefix_float(std::string_view key) {
    return from_program_input().filter_self_from_with_prefix_float(key);
}

}  // namespace vizuzaror_base
