#include "vizuzaror_base/context_future_waker.hpp"

#include "vizuzaror_base/ascii_case.hpp"
#include "vizuzaror_base/base_string.hpp"

namespace vizuzaror_base {

std::vector<ContextSharedFeatureFutureWaker> ContextSharedFeatureFutureWaker::default_enum_vector() {
    return {ContextSharedFeatureFutureWaker{{}, UsingFutureContextWaker},
            ContextSharedFeatureFutureWaker{{}, DisableFutureContextWaker}};
}

std::optional<ContextSharedFeatureFutureWaker> ContextSharedFeatureFutureWaker::from_argument_value_string(
    std::string text) {
    if (BaseString0Method::s_p_0_drop_white(text).empty()) return std::nullopt;
    for (const auto& candidate : default_enum_vector())
        if (ascii_lower_equal(text, candidate.to_console_argument_value())) return candidate;
    return std::nullopt;
}

std::vector<std::string> ContextSharedFeatureFutureWaker::help_information() {
    std::vector<std::string> names;
    for (const auto& candidate : default_enum_vector()) names.push_back(candidate.to_console_argument_value());
    return names;
}

std::string ContextSharedFeatureFutureWaker::to_console_argument_value() const { return debug_text(false); }

std::string ContextSharedFeatureFutureWaker::debug_text(bool) const {
    return value == UsingFutureContextWaker ? "UsingFutureContextWaker" : "DisableFutureContextWaker";
}

bool feature_future_waker_setting() {
    static const bool using_wakers = ContextSharedFeatureFutureWaker::once_cell_element_arc_default()->value ==
                                     ContextSharedFeatureFutureWaker::UsingFutureContextWaker;
    return using_wakers;
}

}  // namespace vizuzaror_base
