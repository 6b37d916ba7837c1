#include "vizuzaror_base/settings/context_future_waker.hpp"

#include "vizuzaror_base/settings/enum_setting.hpp"

namespace vizuzaror_base {

std::vector<ContextSharedFeatureFutureWaker>
ContextSharedFeatureFutureWaker::default_enum_vector() {
    return {ContextSharedFeatureFutureWaker{{}, UsingFutureContextWaker},
            ContextSharedFeatureFutureWaker{{}, DisableFutureContextWaker}};
}

namespace {

using Waker = ContextSharedFeatureFutureWaker;

// Both values by name, in declaration order.
const EnumSetting<Waker::Value>& waker_names() {
    static const EnumSetting<Waker::Value> setting(
        {{Waker::UsingFutureContextWaker, "UsingFutureContextWaker"},
         {Waker::DisableFutureContextWaker, "DisableFutureContextWaker"}});
    return setting;
}

}  // namespace

std::optional<ContextSharedFeatureFutureWaker>
ContextSharedFeatureFutureWaker::from_argument_value_string(std::string text) {
    const auto named = waker_names().from_text(text);
    if (!named) return std::nullopt;
    return ContextSharedFeatureFutureWaker{{}, *named};
}

std::vector<std::string> ContextSharedFeatureFutureWaker::help_information() {
    return waker_names().help_information();
}

std::string ContextSharedFeatureFutureWaker::to_console_argument_value() const {
    return debug_text(false);
}

std::string ContextSharedFeatureFutureWaker::debug_text(bool) const {
    return std::string(waker_names().name(value));
}

bool feature_future_waker_setting() {
    static const bool using_wakers =
        ContextSharedFeatureFutureWaker::once_cell_element_arc_default()->value ==
        ContextSharedFeatureFutureWaker::UsingFutureContextWaker;
    return using_wakers;
}

}  // namespace vizuzaror_base
