#pragma once
// The authorization status for video capture: 0 not determined, 1 restricted, 2 denied,
// 3 authorized. This desktop keeps no capture permissions; the status is read from the
// environment setting VIDEO_CAPTURE_AUTHORIZATION_STATUS (a status number or its name), and is
// authorized when the setting is absent. A setting that names no status makes the query throw,
// as the operating system's query raises for a broken permission store.

#include <cstdint>
#include <string_view>

namespace capture_access {

inline constexpr std::int32_t kAuthorizationNotDetermined = 0;
inline constexpr std::int32_t kAuthorizationRestricted = 1;
inline constexpr std::int32_t kAuthorizationDenied = 2;
inline constexpr std::int32_t kAuthorizationAuthorized = 3;

inline constexpr std::string_view kStatusSetting = "VIDEO_CAPTURE_AUTHORIZATION_STATUS";

// The current status; throws std::runtime_error when the setting names no status.
std::int32_t authorization_status_for_video();
// "notDetermined", "restricted", "denied", "authorized", or "unknown" for another number.
std::string_view status_name(std::int32_t status);

}  // namespace capture_access
