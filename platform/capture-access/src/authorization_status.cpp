/*
 * Turns an environment setting into a capture authorization number, and numbers back into names,
 * through one shared table; the environment is read anew on each query.
 */
#include "capture_access/authorization_status.hpp"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace capture_access {

namespace {

// A name's index is its status number, so the order must match the constants 0 to 3.
constexpr std::array<std::string_view, 4> kNames = {"notDetermined", "restricted", "denied",
                                                    "authorized"};

}  // namespace

std::int32_t authorization_status_for_video() {
    const char* setting = std::getenv(std::string(kStatusSetting).c_str());
    if (!setting) return kAuthorizationAuthorized;
    const std::string_view value = setting;
    // Matches exactly: "2" and "denied" both give 2, while "02" and "Denied" throw.
    for (std::size_t status = 0; status < kNames.size(); ++status) {
        if (value == kNames[status] || value == std::to_string(status))
            return static_cast<std::int32_t>(status);
    }
    throw std::runtime_error("video capture authorization status unreadable: " +
                             std::string(value));
}

std::string_view status_name(std::int32_t status) {
    if (status >= 0 && status < static_cast<std::int32_t>(kNames.size())) return kNames[status];
    return "unknown";
}

}  // namespace capture_access
