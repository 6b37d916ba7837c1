#pragma once
// MurmurHash64A, 64-bit, as published; not cryptographic.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vizuzaror_base {

std::uint64_t mur_hash_64(const void* bytes, std::size_t length, std::uint64_t seed);

inline std::uint64_t mur_hash_64(std::string_view bytes, std::uint64_t seed) {
    return mur_hash_64(bytes.data(), bytes.size(), seed);
}

}  // namespace vizuzaror_base
