/*
 * Generates 64-bit pseudo-random numbers with xoshiro256++. Both ways of seeding end in from_seed
 * filling the four state words, and the numbers depend on those alone, so equal seeds give equal
 * sequences.
 */
#include "vizuzaror_base/values/xoshiro256.hpp"

#include <bit>

namespace vizuzaror_base {

Xoshiro256PlusPlus Xoshiro256PlusPlus::from_seed(const std::array<std::uint8_t, 32>& seed) {
    bool all_zero = true;
    for (std::uint8_t b : seed) all_zero = all_zero && b == 0;
    // From an all-zero state the generator would give zeros for ever.
    if (all_zero) return seed_from_u64(0);
    Xoshiro256PlusPlus g;
    for (std::size_t w = 0; w < 4; ++w) {
        std::uint64_t v = 0;
        // Little-endian: seed bytes starting 1, 2 give a first word ending in 0x0201.
        for (int b = 7; b >= 0; --b) v = (v << 8) | seed[w * 8 + static_cast<std::size_t>(b)];
        g.s_[w] = v;
    }
    return g;
}

Xoshiro256PlusPlus Xoshiro256PlusPlus::seed_from_u64(std::uint64_t state) {
    constexpr std::uint64_t kMul = 6364136223846793005ULL;
    constexpr std::uint64_t kInc = 11634580027462260723ULL;
    std::array<std::uint8_t, 32> seed{};
    for (std::size_t chunk = 0; chunk < 8; ++chunk) {
        state = state * kMul + kInc;
        const auto xorshifted = static_cast<std::uint32_t>(((state >> 18) ^ state) >> 27);
        // The top five bits give a rotation of 0 to 31.
        const auto rot = static_cast<int>(state >> 59);
        const std::uint32_t x = std::rotr(xorshifted, rot);
        for (std::size_t b = 0; b < 4; ++b)
            seed[chunk * 4 + b] = static_cast<std::uint8_t>(x >> (8 * b));
    }
    return from_seed(seed);
}

std::uint64_t Xoshiro256PlusPlus::next_u64() {
    const std::uint64_t result = std::rotl(s_[0] + s_[3], 23) + s_[0];
    const std::uint64_t t = s_[1] << 17;
    // The order matters: later lines use words already changed, and `t` keeps the old s_[1].
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
}

}  // namespace vizuzaror_base
