/*
 * Hashes a path from its length and its last 16 bytes, or from all its bytes when it is shorter.
 */
#include "vizuzaror_base/errors/path_slot_cache.hpp"

#include <cstdint>
#include <cstring>

namespace vizuzaror_base {

std::size_t path_slot_hash(std::string_view path) {
    constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ULL;
    std::uint64_t hash = path.size() * kMix;
    if (path.size() >= 16) {
        // Long paths that agree in length and tail collide, so equal hashes do not prove equal
        // paths.
        std::uint64_t words[2];
        std::memcpy(words, path.data() + path.size() - 16, sizeof words);
        hash = (hash ^ words[0]) * kMix;
        hash = (hash ^ words[1]) * kMix;
    } else {
        for (const char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * kMix;
    }
    return static_cast<std::size_t>(hash >> 29);
}

}  // namespace vizuzaror_base
