#pragma once
// SipHash-1-3, 64-bit, as published: the hash of type identifiers and of error chains' codes.

#include <cstdint>
#include <string_view>

namespace vizuzaror_base {

// SipHash-1-3 under a 128-bit key (k0 low half, k1 high half).
std::uint64_t siphash13(std::string_view bytes, std::uint64_t k0 = 0, std::uint64_t k1 = 0);

}  // namespace vizuzaror_base
