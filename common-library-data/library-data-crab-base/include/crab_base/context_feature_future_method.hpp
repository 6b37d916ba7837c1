#pragma once
// How code that sends a request through a plug-in's C interface runs it ("feature-future-method"):
// through the interface's blocking entry or through its future-returning entry (the default).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/settings/context_element.hpp"

namespace crab_base {

struct ContextSharedFeatureFutureMethodUsed
    : vizuzaror_base::TraitContextElementShared<ContextSharedFeatureFutureMethodUsed> {
    static constexpr std::string_view kFullTypeName =
        "crate_crab_base::common::crossed_shared_crab_base::crossed_context_shared_collection::"
        "context_shared_feature_future_method_used::ContextSharedFeatureFutureMethodUsed";
    static constexpr std::string_view kConsoleKey = "feature-future-method";

    enum Value : std::uint8_t { SyncBlockingLaunchFFI = 0, SyncFutureLaunchFFI = 1 };

    Value m_value = SyncFutureLaunchFFI;

    ContextSharedFeatureFutureMethodUsed() = default;
    explicit ContextSharedFeatureFutureMethodUsed(Value value) : m_value(value) {}

    // Both values in declaration order.
    static std::vector<Value> default_enum_vector() {
        return {SyncBlockingLaunchFFI, SyncFutureLaunchFFI};
    }
    static std::string_view value_name(Value value);

    // A value's name compared with ASCII letters folded to lower case; blanks are not trimmed.
    static std::optional<ContextSharedFeatureFutureMethodUsed> from_argument_value_string(
        std::string text);
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const { return std::string(value_name(m_value)); }
    std::string debug_text(bool) const { return to_console_argument_value(); }
};

}  // namespace crab_base
