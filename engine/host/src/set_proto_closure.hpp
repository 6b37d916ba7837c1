#pragma once
// The parse callback that the dispatcher hands to the launch-parameter intake.

#include <cstddef>
#include <cstdint>

namespace engine_host {

// Decodes the bytes into the ServiceParameterRequest at `message`: -1 for a null message or
// data pointer, -1004 for a zero count, -1006 when the bytes do not decode, else 0.
std::int32_t set_proto_closure(void* message, const std::uint8_t* data, std::size_t count);

}  // namespace engine_host
