#pragma once
// The process that this process watches ("target-watching-process-id"); by default its own id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vizuzaror_base/settings/context_element.hpp"

namespace crab_base {

struct ContextSharedElementTargetProcessWatchingIdConfig
    : vizuzaror_base::TraitContextElementShared<ContextSharedElementTargetProcessWatchingIdConfig> {
    static constexpr std::string_view kFullTypeName =
        "crate_crab_base::common::crossed_shared_crab_base::crossed_context_shared_collection::"
        "context_shared_element_target_process_watching_id_config::"
        "ContextSharedElementTargetProcessWatchingIdConfig";
    static constexpr std::string_view kConsoleKey = "target-watching-process-id";

    std::uint32_t m_target_process_id;

    ContextSharedElementTargetProcessWatchingIdConfig();
    explicit ContextSharedElementTargetProcessWatchingIdConfig(std::uint32_t process_id)
        : m_target_process_id(process_id) {}

    // An unsigned 32-bit decimal; anything else gives no value.
    static std::optional<ContextSharedElementTargetProcessWatchingIdConfig>
    from_argument_value_string(std::string text);
    std::string to_console_argument_value() const { return std::to_string(m_target_process_id); }
    std::string debug_text(bool pretty) const;
};

}  // namespace crab_base
