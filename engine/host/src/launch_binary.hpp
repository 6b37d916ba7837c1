#pragma once
// The start-up dispatcher: intake, crash reporting or crash capture, the face-mood hand-over,
// then the role of the client type and the launch mode of the feature flags.

#include <cstdint>

namespace engine_host {

std::int32_t launch_binary();

}  // namespace engine_host
