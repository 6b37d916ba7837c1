#pragma once
// The add-on's shared-memory limits, as process settings:
//   --limited-error-log-window-sec=60: how long the limited error log collects before it writes
//     one summary per text;
//   --shared-memory-frame-max-bytes=268435456: the largest frame (width x height x bytes per
//     pixel) that export 74 copies into a channel.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/settings/context_element.hpp"

namespace ipc_addon {

// A positive decimal, or nothing.
std::optional<std::uint64_t> positive_decimal_setting(std::string_view text);

struct ContextSharedLimitedErrorLogWindowSec
    : vizuzaror_base::TraitContextElementShared<ContextSharedLimitedErrorLogWindowSec> {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::shared_memory::ContextSharedLimitedErrorLogWindowSec";
    static constexpr std::string_view kConsoleKey = "limited-error-log-window-sec";

    std::uint64_t m_value = 60;

    static std::optional<ContextSharedLimitedErrorLogWindowSec> from_argument_value_string(
        std::string text);
    std::string to_console_argument_value() const { return std::to_string(m_value); }
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

struct ContextSharedFrameMaxBytes
    : vizuzaror_base::TraitContextElementShared<ContextSharedFrameMaxBytes> {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::shared_memory::ContextSharedFrameMaxBytes";
    static constexpr std::string_view kConsoleKey = "shared-memory-frame-max-bytes";

    std::uint64_t m_value = 268435456;

    static std::optional<ContextSharedFrameMaxBytes> from_argument_value_string(std::string text);
    std::string to_console_argument_value() const { return std::to_string(m_value); }
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

}  // namespace ipc_addon
