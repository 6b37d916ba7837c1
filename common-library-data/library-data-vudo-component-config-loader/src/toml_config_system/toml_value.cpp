#include "vudo_config_loader/toml_config_system/toml_value.hpp"

#include <charconv>
#include <cmath>

#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_config_loader {

namespace {

// The shortest fixed-point text that reads back to the value ("3" for 3.0, "0.1", no exponent).
std::string float_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return vizuzaror_base::debug_float(value);
    return std::string(buffer, end);
}

}  // namespace

std::string TomlValue::tag_text() const {
    return std::visit(
        [this](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                return std::to_string(value);
            } else if constexpr (std::is_same_v<V, double>) {
                return float_text(value);
            } else if constexpr (std::is_same_v<V, bool>) {
                return value ? "true" : "false";
            } else if constexpr (std::is_same_v<V, TomlDateTime>) {
                return value.m_text;
            } else {
                return vizuzaror_base::BaseString0Method::s_p_0_drop_white(debug_text(false));
            }
        },
        m_value);
}

std::string TomlValue::debug_text(bool pretty) const {
    return std::visit(
        [pretty](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return vizuzaror_base::debug_quoted(value);
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                return std::to_string(value);
            } else if constexpr (std::is_same_v<V, double>) {
                return vizuzaror_base::debug_float(value);
            } else if constexpr (std::is_same_v<V, bool>) {
                return value ? "true" : "false";
            } else if constexpr (std::is_same_v<V, TomlDateTime>) {
                return value.m_text;
            } else {
                return vizuzaror_base::debug_text(value, pretty);
            }
        },
        m_value);
}

}  // namespace vudo_config_loader
