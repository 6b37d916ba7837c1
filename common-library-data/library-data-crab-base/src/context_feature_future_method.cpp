#include "crab_base/context_feature_future_method.hpp"

#include "vizuzaror_base/settings/enum_setting.hpp"

namespace crab_base {

using Setting = ContextSharedFeatureFutureMethodUsed;

namespace {

// Both values by name, in declaration order.
const vizuzaror_base::EnumSetting<Setting::Value>& value_names() {
    static const vizuzaror_base::EnumSetting<Setting::Value> setting(
        {{Setting::SyncBlockingLaunchFFI, "SyncBlockingLaunchFFI"},
         {Setting::SyncFutureLaunchFFI, "SyncFutureLaunchFFI"}});
    return setting;
}

}  // namespace

std::string_view Setting::value_name(Value value) { return value_names().name(value); }

std::optional<Setting> Setting::from_argument_value_string(std::string text) {
    const auto value = value_names().from_text(text);
    if (!value) return std::nullopt;
    return Setting(*value);
}

std::vector<std::string> Setting::help_information() { return value_names().help_information(); }

}  // namespace crab_base
