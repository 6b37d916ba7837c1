// The gzip step against gzip, zcat, sha256sum, od and cmp: the batches of the chunked reader
// around 16 MiB, the fixed header, byte-identical runs, and its failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/compress_test_support.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vudo_compress/compress_shared.hpp"
#include "vudo_compress/gnu_zip_compress_method.hpp"

namespace {

using compress_test::quoted;
using compress_test::shell;
using vudo_compress::CompressShared;
using vudo_compress::GNUZipCompressMethod;

constexpr std::size_t kMebibyte = 1u << 20;

// The sizes of the batches handed to the callback, and what they held.
std::vector<std::size_t> batches_of(const std::string& path, std::string& seen) {
    auto file = vizuzaror_base::FileSystem::read_result(path);
    EXPECT_TRUE(file);
    std::vector<std::size_t> sizes;
    const auto read = GNUZipCompressMethod::read_with_closure(
        *file, [&](std::span<const std::uint8_t> batch) -> vizuzaror_base::CrateResult<void> {
            sizes.push_back(batch.size());
            seen.append(reinterpret_cast<const char*>(batch.data()), batch.size());
            return {};
        });
    EXPECT_TRUE(read);
    return sizes;
}

TEST(GNUZipCompress, TheSizeCasesHoldAndEveryOutputIsTheInputsGzip) {
    const test_support::ScratchDirectory dir;
    struct Case {
        std::size_t size;
        std::vector<std::size_t> batches;
    };
    const Case cases[] = {
        {0, {}},
        {100, {100}},
        {16 * kMebibyte, {16 * kMebibyte}},
        {16 * kMebibyte + 1, {16 * kMebibyte + 1}},
        {40 * kMebibyte, {32 * kMebibyte, 8 * kMebibyte}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string tar = dir / ("in-" + std::to_string(c.size) + ".tar");
        const std::string content = compress_test::pattern_bytes(c.size, 3);
        compress_test::write_file(tar, content);
        std::string seen;
        EXPECT_EQ(batches_of(tar, seen), c.batches);
        EXPECT_EQ(seen, content);

        const auto gz = CompressShared::generate_gz_file_from_tar_path(tar);
        ASSERT_TRUE(gz) << gz.error().detailed();
        EXPECT_EQ(*gz, tar + ".gz");
        EXPECT_EQ(compress_test::read_file(tar), content) << "the input is only read";
        EXPECT_EQ(shell("gzip -t " + quoted(*gz)).status, 0);
        EXPECT_EQ(shell("zcat " + quoted(*gz) + " | sha256sum").out,
                  shell("sha256sum < " + quoted(tar)).out);
        // Magic, deflate, no flags, time 0, extra flags 0, operating system 255.
        EXPECT_EQ(shell("od -A n -t u1 -N 10 " + quoted(*gz)).out,
                  "  31 139   8   0   0   0   0   0   0 255\n");
        const std::string again = dir / "again";
        std::filesystem::copy_file(tar, again + ".tar");
        ASSERT_TRUE(CompressShared::generate_gz_file_from_tar_path(again + ".tar"));
        EXPECT_EQ(shell("cmp " + quoted(*gz) + " " + quoted(again + ".tar.gz")).status, 0);
        std::filesystem::remove(again + ".tar");
    }
}

TEST(GNUZipCompress, AnExistingOutputIsReplaced) {
    const test_support::ScratchDirectory dir;
    compress_test::write_file(dir / "a.tar", "new content");
    compress_test::write_file(dir / "a.tar.gz", std::string(100000, 'x'));
    ASSERT_TRUE(CompressShared::generate_gz_file_from_tar_path(dir / "a.tar"));
    EXPECT_EQ(shell("zcat " + quoted(dir / "a.tar.gz")).out, "new content");
}

TEST(GNUZipCompress, FailuresAreTheFileLayersOrTheReadersAndCreateNothingElse) {
    const test_support::ScratchDirectory dir;
    const auto missing = CompressShared::generate_gz_file_from_tar_path(dir / "none.tar");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().compact().find("read result error: "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.tar.gz"));

    compress_test::write_file(dir / "x.tar", "x");
    std::filesystem::create_directories(dir / "d.tar.gz");
    compress_test::write_file(dir / "d.tar", "d");
    const auto no_output = CompressShared::generate_gz_file_from_tar_path(dir / "d.tar");
    ASSERT_FALSE(no_output);
    EXPECT_NE(no_output.error().compact().find("new_read_write_result error: "), std::string::npos);

    // A tar "file" that is a directory opens but does not read.
    std::filesystem::create_directories(dir / "dir.tar");
    const auto unreadable = CompressShared::generate_gz_file_from_tar_path(dir / "dir.tar");
    ASSERT_FALSE(unreadable);
    EXPECT_NE(unreadable.error().compact().find(", read error: Os {"), std::string::npos)
        << unreadable.error().compact();

    // A failed write of the writer comes wrapped by the reader.
    auto file = vizuzaror_base::FileSystem::read_result(dir / "x.tar");
    const auto wrapped = GNUZipCompressMethod::read_with_closure(
        *file, [](std::span<const std::uint8_t>) -> vizuzaror_base::CrateResult<void> {
            return std::unexpected(vizuzaror_base::CrateError("write error: disk full"));
        });
    ASSERT_FALSE(wrapped);
    EXPECT_EQ(wrapped.error().size(), 1u);
    EXPECT_NE(wrapped.error().compact().find(", closure_write_clear error: "), std::string::npos);
    EXPECT_NE(wrapped.error().compact().find("write error: disk full"), std::string::npos);
}

}  // namespace
