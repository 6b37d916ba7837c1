#pragma once
// Whether a passed-context future registers and wakes the wakers of the tasks that poll it
// ("feature-future-waker"); default DisableFutureContextWaker.

#include <optional>
#include <string>
#include <vector>

#include "vizuzaror_base/settings/context_element.hpp"

namespace vizuzaror_base {

struct ContextSharedFeatureFutureWaker
    : TraitContextElementShared<ContextSharedFeatureFutureWaker> {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_component_common::common::orrin_shared_vizuzaror_component_common::"
        "context_future_system::context_shared_feature_future_waker::"
        "ContextSharedFeatureFutureWaker";
    static constexpr std::string_view kConsoleKey = "feature-future-waker";

    enum Value { UsingFutureContextWaker = 0, DisableFutureContextWaker = 1 };
    Value value = DisableFutureContextWaker;

    static std::vector<ContextSharedFeatureFutureWaker> default_enum_vector();
    static std::optional<ContextSharedFeatureFutureWaker> from_argument_value_string(
        std::string text);
    static std::vector<std::string> help_information();
    std::string to_console_argument_value() const;
    std::string debug_text(bool pretty) const;
};

// Whether the process's "feature-future-waker" setting is UsingFutureContextWaker; the setting is
// fixed once resolved, so each library reads it once.
bool feature_future_waker_setting();

}  // namespace vizuzaror_base
