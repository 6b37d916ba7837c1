#include "vizuzaror_base/values/murmur_hash.hpp"

namespace vizuzaror_base {

std::uint64_t mur_hash_64(const void* bytes, std::size_t length, std::uint64_t seed) {
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
    constexpr int r = 47;
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::uint64_t h = seed ^ (static_cast<std::uint64_t>(length) * m);
    const std::size_t full = length - length % 8;
    for (std::size_t i = 0; i < full; i += 8) {
        std::uint64_t k = 0;
        for (int b = 7; b >= 0; --b) k = (k << 8) | p[i + b];
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    const std::size_t rest = length % 8;
    if (rest != 0) {
        for (std::size_t b = 0; b < rest; ++b)
            h ^= static_cast<std::uint64_t>(p[full + b]) << (8 * b);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

}  // namespace vizuzaror_base
