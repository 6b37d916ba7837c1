#include "crab_base/context_target_process_watching.hpp"

#include <limits>

#include "decimal_text.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace crab_base {

using WatchingConfig = ContextSharedElementTargetProcessWatchingIdConfig;

WatchingConfig::ContextSharedElementTargetProcessWatchingIdConfig()
    : m_target_process_id(vizuzaror_base::CrossedProcess::process_id()) {}

std::optional<WatchingConfig> WatchingConfig::from_argument_value_string(std::string text) {
    std::int64_t value = 0;
    if (!detail::decimal_fault(text, 0, std::numeric_limits<std::uint32_t>::max(), value).empty())
        return std::nullopt;
    return WatchingConfig(static_cast<std::uint32_t>(value));
}

std::string WatchingConfig::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("ContextSharedElementTargetProcessWatchingIdConfig", pretty)
        .field("m_target_process_id", m_target_process_id)
        .finish();
}

}  // namespace crab_base
