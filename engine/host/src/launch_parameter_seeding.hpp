#pragma once
// Seeding the process settings that the logger and crash reporting read from the launch
// parameter found among the process arguments. A setting resolved earlier keeps its value; a
// setting's own "--key=value" argument wins over the seeded value, except for the log
// directory suffix, which the parameter replaces.

#include <string_view>

#include "vudo_proto_helpers/launch_types.hpp"

namespace engine_host {

// The "log-level" name of a launch-parameter level number: 1 to 6 give "Off" to "Trace", any
// other number "Debug".
std::string_view log_level_seed_name(std::int32_t level);

void seed_settings_from_launch_parameter(const vudo_proto_helpers::ServiceParameterRequest& source);

}  // namespace engine_host
