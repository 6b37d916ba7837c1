// The extraction on archives made byte by byte: what an empty archive leaves (nothing), trees
// with and without directory entries, and what no entry may do: write through a link planted in
// the target, leave a file behind after a failed checksum, or keep a replaced file's old mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "test_files.hpp"
#include "unpack_addon/decompress.hpp"
#include "zip_test_writer.hpp"

namespace {

using namespace unpack_addon;
using namespace unpack_test;
namespace fs = std::filesystem;

std::string failure_of(const DecompressResult& result) { return failure_text(result); }

std::size_t files_of(const DecompressResult& result) {
    const auto* extracted = std::get_if<Extracted>(&result);
    EXPECT_TRUE(extracted) << failure_text(result);
    return extracted ? extracted->file_count : 0;
}

TEST(Extraction, AnEmptyArchiveMakesNothingAndTreesTheirDirectories) {
    TemporaryDirectory directory;
    write_file(directory / "empty.zip", archive_of({}));
    EXPECT_EQ(files_of(decompress_blocking(directory / "empty.zip", directory / "dest")), 0u);
    EXPECT_FALSE(fs::exists(directory / "dest"));
    write_file(
        directory / "tree.zip",
        archive_of({TestEntry::stored("a/b/c.txt", "deep"), TestEntry::stored("only/", ""),
                    TestEntry::stored("data-dir/", "ignored data"),
                    TestEntry::stored("a/../b.txt", "up"), TestEntry::stored("../evil.txt", "x"),
                    TestEntry::stored("link", "target/text")}));
    EXPECT_EQ(files_of(decompress_blocking(directory / "tree.zip", directory / "nested/dest")), 3u);
    EXPECT_EQ(read_file(directory / "nested/dest/a/b/c.txt"), "deep");
    EXPECT_EQ(read_file(directory / "nested/dest/b.txt"), "up");
    EXPECT_EQ(read_file(directory / "nested/dest/link"), "target/text");
    EXPECT_TRUE(fs::is_directory(directory / "nested/dest/only"));
    EXPECT_TRUE(fs::is_directory(directory / "nested/dest/data-dir"));
    EXPECT_FALSE(fs::exists(directory / "nested/evil.txt"));
}

TEST(Extraction, ALinkPlantedInTheTargetIsNeverFollowed) {
    TemporaryDirectory directory;
    fs::create_directories(directory / "dest");
    fs::create_directories(directory / "outside");
    fs::create_directory_symlink(directory / "outside", directory / "dest/planted");
    fs::create_symlink(directory / "outside/file.txt", directory / "dest/replaced.txt");
    write_file(
        directory / "hostile.zip",
        archive_of({TestEntry::stored("first.txt", "1"), TestEntry::stored("replaced.txt", "2"),
                    TestEntry::stored("planted/inside.txt", "3")}));
    const auto result = decompress_blocking(directory / "hostile.zip", directory / "dest");
    EXPECT_EQ(failure_of(result), "Error with file " + (directory / "dest/planted/inside.txt") +
                                      ": Too many levels of symbolic links (os error 40)");
    EXPECT_TRUE(fs::is_empty(directory / "outside"));
    EXPECT_EQ(read_file(directory / "dest/first.txt"), "1");
    // A link at the target's own name is replaced, not written through.
    EXPECT_FALSE(fs::is_symlink(directory / "dest/replaced.txt"));
    EXPECT_EQ(read_file(directory / "dest/replaced.txt"), "2");
    // The target itself may be a link.
    fs::create_directory_symlink(directory / "outside", directory / "linked-dest");
    write_file(directory / "plain.zip", archive_of({TestEntry::stored("x.txt", "through")}));
    EXPECT_EQ(files_of(decompress_blocking(directory / "plain.zip", directory / "linked-dest")),
              1u);
    EXPECT_EQ(read_file(directory / "outside/x.txt"), "through");
}

TEST(Extraction, AFailedChecksumLeavesNoFileAndTheOlderOneAsItWas) {
    TemporaryDirectory directory;
    fs::create_directories(directory / "dest");
    write_file(directory / "dest/kept.txt", bytes_of("older"));
    TestEntry wrong = TestEntry::stored("kept.txt", "newer");
    wrong.crc ^= 0xFF;
    TestEntry fresh = TestEntry::stored("fresh.txt", "never");
    fresh.crc ^= 0xFF;
    write_file(directory / "bad.zip", archive_of({TestEntry::stored("good.txt", "ok"), wrong}));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "bad.zip", directory / "dest")),
              "Error with file " + (directory / "dest/kept.txt") + ": Invalid checksum");
    EXPECT_EQ(read_file(directory / "dest/kept.txt"), "older");
    write_file(directory / "fresh.zip", archive_of({fresh}));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "fresh.zip", directory / "dest")),
              "Error with file " + (directory / "dest/fresh.txt") + ": Invalid checksum");
    EXPECT_FALSE(fs::exists(directory / "dest/fresh.txt"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory / "dest"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"good.txt", "kept.txt"}))
        << "no temporary file left";
}

TEST(Extraction, AReplacedFileIsNewWithTheCreationMaskApplied) {
    TemporaryDirectory directory;
    write_file(directory / "one.zip", archive_of({TestEntry::stored("file.txt", "first")}));
    write_file(directory / "two.zip", archive_of({TestEntry::stored("file.txt", "second")}));
    const mode_t mask = ::umask(022);
    EXPECT_EQ(files_of(decompress_blocking(directory / "one.zip", directory / "dest")), 1u);
    ::chmod((directory / "dest/file.txt").c_str(), 0444);
    EXPECT_EQ(files_of(decompress_blocking(directory / "two.zip", directory / "dest")), 1u);
    ::umask(mask);
    EXPECT_EQ(read_file(directory / "dest/file.txt"), "second");
    struct stat status {};
    ASSERT_EQ(::stat((directory / "dest/file.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST(Extraction, SourceAndTargetFailuresNameTheirPaths) {
    TemporaryDirectory directory;
    EXPECT_EQ(failure_of(decompress_blocking(directory / "missing.zip", directory / "dest")),
              "Error with file " + (directory / "missing.zip") +
                  ": No such file or directory (os error 2)");
    write_file(directory / "text.zip", bytes_of("plain text, no archive"));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "text.zip", directory / "dest")),
              "Error with file " + (directory / "text.zip") +
                  ": invalid Zip archive: Could not find central directory end");
    fs::create_directories(directory / "dest/taken");
    write_file(directory / "onto-dir.zip", archive_of({TestEntry::stored("taken", "x")}));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "onto-dir.zip", directory / "dest")),
              "Error with file " + (directory / "dest/taken") + ": Is a directory (os error 21)");
}

}  // namespace
