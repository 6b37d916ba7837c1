// SHA-256 through libcrypto's one-shot digest, written as the framework's upper-case hex text
// and lowered.

#include "vudo_compress/compress_secret_method.hpp"

#include <openssl/sha.h>

#include <array>

#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/url_safe_hex.hpp"

namespace vudo_compress {

std::string CompressSecretMethod::secret_byte(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    return vizuzaror_base::ascii_lower(
        vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(digest));
}

}  // namespace vudo_compress
