#pragma once
// The content digest that names cached data: equal bytes give equal names, in every process.

#include <cstdint>
#include <span>
#include <string>

namespace vudo_compress {

struct CompressSecretMethod {
    // The SHA-256 digest of the bytes as 64 lower-case hexadecimal characters.
    static std::string secret_byte(std::span<const std::uint8_t> bytes);
};

}  // namespace vudo_compress
