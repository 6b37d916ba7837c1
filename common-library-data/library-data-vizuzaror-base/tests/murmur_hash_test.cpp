// MurmurHash64A against its published verification value and the C++ library's string hash;
// xoshiro256++ against a reference implementation written independently in Python and run as a
// separate process.

#include "vizuzaror_base/values/murmur_hash.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vizuzaror_base/values/xoshiro256.hpp"

using vizuzaror_base::mur_hash_64;
using vizuzaror_base::Xoshiro256PlusPlus;

namespace {

// Prints ten outputs of xoshiro256++ from the state words 1, 2, 3, 4, then ten after seeding
// from each given 64-bit number with the PCG32 byte procedure.
constexpr const char* kXoshiroReference = R"PY(
import sys
MASK = (1 << 64) - 1
def rotl(x, k): return ((x << k) | (x >> (64 - k))) & MASK
def run(s, count):
    out = []
    for _ in range(count):
        out.append((rotl((s[0] + s[3]) & MASK, 23) + s[0]) & MASK)
        t = (s[1] << 17) & MASK
        s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3]; s[2] ^= t
        s[3] = rotl(s[3], 45)
    return out
def pcg32_seed(state):
    seed = b''
    for _ in range(8):
        state = (state * 6364136223846793005 + 11634580027462260723) & MASK
        xorshifted = (((state >> 18) ^ state) >> 27) & 0xFFFFFFFF
        rot = state >> 59
        x = ((xorshifted >> rot) | (xorshifted << ((32 - rot) % 32))) & 0xFFFFFFFF
        seed += x.to_bytes(4, 'little')
    return [int.from_bytes(seed[i:i + 8], 'little') for i in range(0, 32, 8)]
print(' '.join(map(str, run([1, 2, 3, 4], 10))))
for arg in sys.argv[1:]:
    print(' '.join(map(str, run(pcg32_seed(int(arg)), 10))))
)PY";

std::string python(const test_support::ScratchDirectory& dir, const char* script,
                   const std::string& args) {
    test_support::write_text(dir / "reference.py", script);
    return test_support::run_command("python3 " + dir / "reference.py" + " " + args);
}

}  // namespace

TEST(MurmurHash64A, GivesThePublishedVerificationValue) {
    // The published check of the hash: keys {}, {0}, {0, 1} ... {0 .. 254}, key i hashed with
    // seed 256 - i, the 256 hashes laid end to end as little-endian words and hashed with seed 0;
    // the low 32 bits of that are 0x1F0D3804.
    std::array<std::uint8_t, 256> key{};
    std::array<std::uint8_t, 256 * 8> hashes{};
    for (std::size_t i = 0; i < 256; ++i) {
        key[i] = static_cast<std::uint8_t>(i);
        const std::uint64_t h = mur_hash_64(key.data(), i, 256 - i);
        for (std::size_t b = 0; b < 8; ++b)
            hashes[i * 8 + b] = static_cast<std::uint8_t>(h >> (8 * b));
    }
    EXPECT_EQ(mur_hash_64(hashes.data(), hashes.size(), 0) & 0xFFFFFFFFu, 0x1F0D3804u);
}

TEST(MurmurHash64A, AgreesWithTheStandardLibrarysStringHash) {
    // The C++ library of this toolchain hashes strings on 64-bit targets with MurmurHash64A and
    // the seed 0xc70f6907: an implementation that is not ours, for every tail length.
    std::string bytes;
    for (int len = 0; len <= 40; ++len) {
        EXPECT_EQ(mur_hash_64(bytes, 0xc70f6907ULL), std::hash<std::string_view>{}(bytes))
            << "length " << len;
        bytes += static_cast<char>(0xA5 ^ (len * 37));
    }
}

TEST(MurmurHash64A, EmptyInputWithSeedZeroIsZero) { EXPECT_EQ(mur_hash_64("", 0), 0u); }

TEST(Xoshiro256PlusPlus, MatchesTheReferenceStreamAndSeedExpansion) {
    // State words 1, 2, 3, 4 as little-endian seed bytes.
    std::array<std::uint8_t, 32> seed{};
    for (std::size_t w = 0; w < 4; ++w) seed[w * 8] = static_cast<std::uint8_t>(w + 1);
    const std::vector<std::uint64_t> seeds = {0, 1, 42, 0xDEADBEEFCAFEBABEULL, ~0ULL};
    std::string args;
    for (auto s : seeds) args += std::to_string(s) + " ";

    const test_support::ScratchDirectory dir;
    std::istringstream expected(python(dir, kXoshiroReference, args));
    auto check = [&](Xoshiro256PlusPlus g, const std::string& what) {
        for (int i = 0; i < 10; ++i) {
            std::uint64_t want = 0;
            ASSERT_TRUE(expected >> want) << "reference ended early";
            EXPECT_EQ(g.next_u64(), want) << what << ", output " << i;
        }
    };
    auto from_words = Xoshiro256PlusPlus::from_seed(seed);
    // First output by hand: rotl(1 + 4, 23) + 1.
    EXPECT_EQ(Xoshiro256PlusPlus::from_seed(seed).next_u64(), 41943041u);
    check(from_words, "state 1, 2, 3, 4");
    for (auto s : seeds) check(Xoshiro256PlusPlus::seed_from_u64(s), "seed " + std::to_string(s));
}

TEST(Xoshiro256PlusPlus, AllZeroSeedBytesAreNotAStuckState) {
    auto g = Xoshiro256PlusPlus::from_seed({});
    auto same = Xoshiro256PlusPlus::seed_from_u64(0);
    const std::uint64_t first = g.next_u64();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(first, same.next_u64());
}
