// The digest against published SHA-256 values and against Debian's sha256sum on the same bytes.

#include "vudo_compress/compress_secret_method.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "outside_tool.hpp"

namespace {

using vudo_compress::CompressSecretMethod;

std::string digest_of(const std::string& text) {
    return CompressSecretMethod::secret_byte(
        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(CompressSecretMethodTest, PublishedValuesInLowerCase) {
    struct Case {
        std::string input;
        std::string digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digest_of(c.input), c.digest) << c.input;
    }
}

TEST(CompressSecretMethodTest, MatchesSha256sumOnBinaryBytes) {
    // Every byte value, zeros included, over more than one compression block.
    std::string bytes;
    for (int round = 0; round < 4099; ++round) bytes.push_back(static_cast<char>(round * 7 % 256));
    const auto listed = outside_tool::run("sha256sum", bytes);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(digest_of(bytes), listed->substr(0, 64));
}

}  // namespace
