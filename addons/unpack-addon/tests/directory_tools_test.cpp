// Emptying and measuring directories: kept names, links removed as links (inside the directory
// and as the directory itself), a file in place of the directory, and sizes through links,
// counted each time they are reached and ending at links back to an ancestor.
#include "unpack_addon/directory_tools.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_files.hpp"
#include "zip_test_writer.hpp"

namespace {

using namespace unpack_addon;
using namespace unpack_test;
namespace fs = std::filesystem;

// An ofstream creates no directories, so the parents are made first. The content is `size` times
// the letter x, which is what the size test adds up.
void make_file(const std::string& path, std::size_t size) {
    fs::create_directories(fs::path(path).parent_path());
    write_file(path, Bytes(size, 'x'));
}

TEST(DirectoryTools, RemovalKeepsTopNamesOnlyAndRemovesLinksAsLinks) {
    TemporaryDirectory directory;
    make_file(directory / "dir/keep.txt", 1);
    make_file(directory / "dir/a.txt", 1);
    make_file(directory / "dir/sub/keep.txt", 1);
    make_file(directory / "outside/precious.txt", 5);
    fs::create_directory_symlink(directory / "outside", directory / "dir/link-to-outside");
    // The top of dir holds four names. keep.txt stays, so a.txt, sub and the link make a total of
    // 3. sub/keep.txt goes with its directory and is not counted by itself, because kept names are
    // matched at the top level only.
    const auto stats = remove_dir(directory / "dir", {"keep.txt"});
    ASSERT_TRUE(stats) << stats.error();
    EXPECT_EQ(stats->total_count, 3u);
    EXPECT_EQ(stats->fail_count, 0u);
    EXPECT_TRUE(stats->fail_paths.empty());
    EXPECT_TRUE(fs::exists(directory / "dir/keep.txt"));
    EXPECT_FALSE(fs::exists(directory / "dir/sub"));
    // symlink_status looks at the link itself. A plain exists would follow it and say true for as
    // long as the outside directory is there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(directory / "dir/link-to-outside")));
    EXPECT_TRUE(fs::exists(directory / "outside/precious.txt"));
}

TEST(DirectoryTools, ALinkGivenAsTheDirectoryEmptiesItsTargetAndStays) {
    TemporaryDirectory directory;
    make_file(directory / "real/one.txt", 1);
    make_file(directory / "real/deep/two.txt", 1);
    fs::create_directory_symlink(directory / "real", directory / "link");
    // The count is again of top names: one.txt and deep give 2, and two.txt inside deep adds
    // nothing.
    const auto stats = remove_dir(directory / "link", {});
    ASSERT_TRUE(stats) << stats.error();
    EXPECT_EQ(stats->total_count, 2u);
    EXPECT_TRUE(fs::is_symlink(directory / "link"));
    EXPECT_TRUE(fs::is_empty(directory / "real"));
}

TEST(DirectoryTools, AMissingDirectoryIsSkippedAndAFileRefused) {
    TemporaryDirectory directory;
    const auto missing = remove_dir(directory / "missing", {});
    // A missing directory is a success with zero counts, and its duration is exactly 0.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->total_count, 0u);
    EXPECT_EQ(missing->duration_ms, 0u);
    make_file(directory / "file", 3);
    const auto file = remove_dir(directory / "file", {});
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error(), "Not a directory (os error 20)");
}

TEST(DirectoryTools, SizesFollowLinksCountTwiceAndStopAtAncestors) {
    TemporaryDirectory directory;
    make_file(directory / "tree/ten.bin", 10);
    make_file(directory / "tree/sub/three.bin", 3);
    fs::create_directories(directory / "tree/empty");
    fs::create_symlink(directory / "tree/ten.bin", directory / "tree/sub/again.bin");
    fs::create_directory_symlink(directory / "tree", directory / "tree/sub/up");
    // A missing path in the list adds nothing, and a file may stand beside directories.
    const auto size =
        get_dir_size({directory / "tree", directory / "missing", directory / "tree/ten.bin"});
    ASSERT_TRUE(size) << size.error();
    // In order: ten.bin, three.bin, ten.bin again through again.bin, and ten.bin once more as a
    // path of its own, 33 in all. The link `up` leads back to tree, its own ancestor, and adds
    // nothing.
    EXPECT_EQ(*size, 10u + 3u + 10u + 10u);
    EXPECT_EQ(get_dir_size({}), 0u);
    // A link without a target inside a tree fails the whole measurement, unlike a missing path
    // given in the list.
    fs::create_symlink(directory / "gone", directory / "tree/dangling");
    const auto broken = get_dir_size({directory / "tree"});
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), "No such file or directory (os error 2)");
}

}  // namespace
