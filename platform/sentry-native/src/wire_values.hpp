#pragma once
// The small values of the wire format: identifiers and UTC time stamps.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace sentry_standin {

using Uuid = std::array<std::uint8_t, 16>;

// A random version-4 identifier.
Uuid new_uuid();
// 32 lower-case hexadecimal digits (an event or trace identifier).
std::string uuid_hex(const Uuid& uuid);
// The 8-4-4-4-12 form (a session identifier).
std::string uuid_dashed(const Uuid& uuid);
// 16 hexadecimal digits (a span identifier).
std::string span_id_hex();
// RFC 3339 in UTC with microseconds: "2024-05-01T12:00:00.123456Z".
std::string utc_time_stamp(std::chrono::system_clock::time_point at);

}  // namespace sentry_standin
