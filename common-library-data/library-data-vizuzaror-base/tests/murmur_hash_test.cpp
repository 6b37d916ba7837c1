// MurmurHash64A and xoshiro256++ against reference implementations written independently in
// Python and run as separate processes.

#include "vizuzaror_base/murmur_hash.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vizuzaror_base/xoshiro256.hpp"

using vizuzaror_base::mur_hash_64;
using vizuzaror_base::Xoshiro256PlusPlus;

namespace {

// Reads lines "hex-bytes seed" and prints MurmurHash64A of each in decimal.
constexpr const char* kMurmurReference = R"PY(
import sys
M = 0xc6a4a7935bd1e995
MASK = (1 << 64) - 1
def murmur64a(data, seed):
    h = (seed ^ (len(data) * M)) & MASK
    n = len(data) // 8 * 8
    for i in range(0, n, 8):
        k = int.from_bytes(data[i:i + 8], 'little')
        k = (k * M) & MASK
        k ^= k >> 47
        k = (k * M) & MASK
        h ^= k
        h = (h * M) & MASK
    tail = data[n:]
    if tail:
        for i, b in enumerate(tail):
            h ^= b << (8 * i)
        h = (h * M) & MASK
    h ^= h >> 47
    h = (h * M) & MASK
    h ^= h >> 47
    return h
for line in open(sys.argv[1]):
    hexbytes, seed = line.split()
    data = bytes.fromhex('' if hexbytes == '-' else hexbytes)
    print(murmur64a(data, int(seed)))
)PY";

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

std::string hex_of(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out.empty() ? "-" : out;
}

}  // namespace

TEST(MurmurHash64A, MatchesTheReferenceForEveryTailLengthAndSeed) {
    // Lengths 0 to 24 cover every remainder of an 8-byte block, with and without full blocks.
    std::vector<std::pair<std::string, std::uint64_t>> cases;
    std::string bytes;
    for (int len = 0; len <= 24; ++len) {
        cases.emplace_back(bytes, 0);
        cases.emplace_back(bytes, 0x9747b28cULL);
        cases.emplace_back(bytes, ~0ULL);
        bytes += static_cast<char>(0xA5 ^ (len * 37));
    }
    cases.emplace_back("The quick brown fox jumps over the lazy dog", 0);
    cases.emplace_back(std::string(1000, '\xff'), 12345);

    const test_support::ScratchDirectory dir;
    std::string input;
    for (const auto& [data, seed] : cases)
        input += hex_of(data) + " " + std::to_string(seed) + "\n";
    test_support::write_text(dir / "cases.txt", input);
    std::istringstream expected(python(dir, kMurmurReference, dir / "cases.txt"));
    for (const auto& [data, seed] : cases) {
        std::uint64_t want = 0;
        ASSERT_TRUE(expected >> want) << "reference ended early";
        EXPECT_EQ(mur_hash_64(data, seed), want) << "length " << data.size() << ", seed " << seed;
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
