#include "ipc_addon/shared_memory/shared_memory_settings.hpp"

#include <charconv>

#include "vizuzaror_base/values/base_string.hpp"

namespace ipc_addon {

std::optional<std::uint64_t> positive_decimal_setting(std::string_view text) {
    const std::string_view digits = vizuzaror_base::trim_white_space(text);
    std::uint64_t value = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || value == 0)
        return std::nullopt;
    return value;
}

std::optional<ContextSharedLimitedErrorLogWindowSec>
ContextSharedLimitedErrorLogWindowSec::from_argument_value_string(std::string text) {
    const auto value = positive_decimal_setting(text);
    if (!value) return std::nullopt;
    ContextSharedLimitedErrorLogWindowSec out;
    out.m_value = *value;
    return out;
}

std::optional<ContextSharedFrameMaxBytes> ContextSharedFrameMaxBytes::from_argument_value_string(
    std::string text) {
    const auto value = positive_decimal_setting(text);
    if (!value) return std::nullopt;
    ContextSharedFrameMaxBytes out;
    out.m_value = *value;
    return out;
}

}  // namespace ipc_addon
