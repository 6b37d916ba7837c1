/*
 * Moves PNG bytes from a vector into C memory that the receiver releases with free.
 */
#include "img_ptr_buffer.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace window_catalog_image {

ImgPtr img_ptr_of(const std::vector<std::uint8_t>& bytes) {
    // The upper limit keeps the cast of the length below from cutting it short.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return {nullptr, 0};
    auto* buffer = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
    if (!buffer) return {nullptr, 0};
    std::memcpy(buffer, bytes.data(), bytes.size());
    return {buffer, static_cast<std::uint32_t>(bytes.size())};
}

}  // namespace window_catalog_image
