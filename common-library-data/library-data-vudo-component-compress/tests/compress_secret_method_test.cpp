// The digest against published SHA-256 values and against Debian's sha256sum on the same bytes,
// fed at once, in pieces and from files around the 16 MiB batch size; and the excluded names.

#include "vudo_compress/compress_secret_method.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "outside_tool.hpp"
#include "support/compress_test_support.hpp"
#include "vizuzaror_base/files/file_system.hpp"

namespace {

using compress_test::pattern_bytes;
using compress_test::quoted;
using compress_test::shell;
using vudo_compress::CompressSecretMethod;

// The span only points into `text`, so it must not outlive it. The temporary strings passed in
// this file live until the end of the full expression, which covers the call that reads them.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string digest_of(const std::string& text) {
    return CompressSecretMethod::secret_byte(bytes_of(text));
}

TEST(CompressSecretMethodTest, PublishedValuesInLowerCase) {
    struct Case {
        std::string input;
        std::string digest;
    };
    // The empty input checks the digest of no bytes at all. The 56-letter one no longer fits in a
    // single 64-byte SHA-256 block once padding and length are added, so finishing it takes a
    // second block.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digest_of(c.input), c.digest) << c.input;
        CompressSecretMethod running;
        for (const char letter : c.input) running.append_buffer(bytes_of(std::string(1, letter)));
        // `finalize` is called on an rvalue: it uses the object up, so each input gets a fresh
        // `running`.
        EXPECT_EQ(std::move(running).finalize(), c.digest) << "fed byte by byte: " << c.input;
    }
}

TEST(CompressSecretMethodTest, MatchesSha256sumOnBinaryBytes) {
    // Every byte value, zeros included, over more than one compression block.
    std::string bytes;
    // 7 and 256 share no factor, so 256 rounds run through each byte value once. 4099 is 64 * 64 +
    // 3, which leaves a partial block of three bytes at the end.
    for (int round = 0; round < 4099; ++round) bytes.push_back(static_cast<char>(round * 7 % 256));
    const auto listed = outside_tool::run("sha256sum", bytes);
    ASSERT_TRUE(listed.has_value());
    // sha256sum prints the digest, then a file name; the first 64 characters are the hexadecimal
    // digits.
    EXPECT_EQ(digest_of(bytes), listed->substr(0, 64));
}

TEST(CompressSecretMethodTest, FilesAroundTheBatchSizeDigestAsTheirWholeContent) {
    const test_support::ScratchDirectory dir;
    constexpr std::size_t kMiB = 1u << 20;
    // No batch at all, exactly one, one plus a single byte, and two and a half. The short last
    // batches would show a digest that takes in stale bytes from the rest of a buffer.
    for (const std::size_t size : {std::size_t{0}, 16 * kMiB, 16 * kMiB + 1, 40 * kMiB}) {
        const std::string path = dir / ("f" + std::to_string(size));
        const std::string content = pattern_bytes(size, static_cast<std::uint8_t>(size));
        compress_test::write_file(path, content);
        auto file = vizuzaror_base::FileSystem::read_result(path);
        ASSERT_TRUE(file) << file.error().detailed();
        CompressSecretMethod running;
        ASSERT_TRUE(running.append_read(std::move(*file)));
        const std::string digest = std::move(running).finalize();
        EXPECT_EQ(digest, digest_of(content)) << size;
        EXPECT_EQ(digest, shell("sha256sum " + quoted(path)).out.substr(0, 64)) << size;
    }
}

TEST(CompressSecretMethodTest, AFailedReadIsTheReadErrorAndClosesTheFile) {
    const test_support::ScratchDirectory dir;
    // A directory opens for reading but does not read.
    auto file = vizuzaror_base::FileSystem::read_result(dir.path());
    ASSERT_TRUE(file);
    // The descriptor number is noted before the move, since `file` gives up its descriptor to
    // `append_read`.
    const int fd = file->fd();
    CompressSecretMethod running;
    const auto read = running.append_read(std::move(*file));
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().compact().find(", read error: Os {"), std::string::npos)
        << read.error().compact();
    EXPECT_NE(read.error().compact().find("IsADirectory"), std::string::npos);
    // F_GETFD answers -1 for a number that is not open. The check holds as long as nothing between
    // the read and here opens a descriptor that could be given the same number.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed";
}

TEST(CompressSecretMethodTest, OnlyTheLastComponentIsTestedAgainstTheExcludedNames) {
    // The names match as prefixes and without regard to case: "desktop.ini.txt" and "THUMBS.DB"
    // are excluded, but "x.DS_Store" has the name in the wrong place and ".DS_Stor" is too short.
    // A trailing separator does not hide the last component, and an empty path is not excluded.
    const std::pair<const char*, bool> cases[] = {
        {"/a/.ds_store", true}, {"/a/__MACOSX", true},      {"/a/desktop.ini.txt", true},
        {"/a/THUMBS.DB", true}, {"/a/Thumbs.db.bak", true}, {"/a/.DS_Store/", true},
        {".DS_Store", true},    {"/a/.DS_Stor", false},     {"/a/x.DS_Store", false},
        {"/__MACOSX/a", false}, {"/a/thumbs", false},       {"", false},
    };
    for (const auto& [path, excluded] : cases)
        EXPECT_EQ(CompressSecretMethod::exist_exclude_prefix_path(path), excluded) << path;
}

}  // namespace
