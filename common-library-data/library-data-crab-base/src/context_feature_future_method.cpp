#include "crab_base/context_feature_future_method.hpp"

#include "vizuzaror_base/ascii_case.hpp"
#include "vizuzaror_base/base_string.hpp"

namespace crab_base {

using Setting = ContextSharedFeatureFutureMethodUsed;

std::string_view Setting::value_name(Value value) {
    return value == SyncBlockingLaunchFFI ? "SyncBlockingLaunchFFI" : "SyncFutureLaunchFFI";
}

std::optional<Setting> Setting::from_argument_value_string(std::string text) {
    if (vizuzaror_base::trim_white_space(text).empty()) return std::nullopt;
    for (const Value value : default_enum_vector()) {
        if (vizuzaror_base::ascii_lower_equal(value_name(value), text)) return Setting(value);
    }
    return std::nullopt;
}

std::vector<std::string> Setting::help_information() {
    std::vector<std::string> names;
    for (const Value value : default_enum_vector())
        names.push_back(vizuzaror_base::BaseString0Method::s_p_0_drop_white(value_name(value)));
    return names;
}

}  // namespace crab_base
