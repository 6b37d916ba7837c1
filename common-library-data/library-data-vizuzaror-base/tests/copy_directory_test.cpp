/*
 * Runs the two directory copies of FileSystem on real trees in a scratch directory and checks what
 * arrives in the target. The common copy takes visible files and makes a directory below the root
 * when a file needs it; the link-keeping copy reproduces the tree, empty directories, dot files
 * and links included. Both report failure through a CrateError chain whose text is matched in
 * part. Where a whole listing is compared, an extra entry fails the test just as a missing one
 * does.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "test_support.hpp"
#include "vizuzaror_base/files/file_system.hpp"

using test_support::read_text;
using test_support::ScratchDirectory;
using test_support::write_text;
using vizuzaror_base::FileOperatorNative;
using vizuzaror_base::FileSystem;

// The rule looks at a file's own name: .hidden at the top is skipped, while .git is entered and
// its config is copied. The directory empty gets no counterpart because no file in it calls for
// one.
TEST(CopyDirectoryCommon, CopiesVisibleFilesAndOnlyTheDirectoriesThatReceiveOne) {
    const ScratchDirectory dir;
    const std::string src = dir / "src";
    std::filesystem::create_directories(src + "/.git");
    std::filesystem::create_directories(src + "/empty");
    std::filesystem::create_directories(src + "/a/b");
    std::filesystem::create_directories(dir / "linked");
    write_text(src + "/a.txt", "A");
    write_text(src + "/.hidden", "H");
    write_text(src + "/.git/config", "C");
    write_text(src + "/a/b/deep", "D");
    write_text(dir / "linked/l", "L");
    // One link leads to a file inside the source and one to a directory beside it, so following
    // either would add a file-link or a dir-link/l to the target.
    ASSERT_EQ(::symlink("a.txt", (src + "/file-link").c_str()), 0);
    ASSERT_EQ(::symlink("../linked", (src + "/dir-link").c_str()), 0);
    std::filesystem::create_directories(dir / "dst");
    // The target already holds an unrelated file, which has to survive, and an a.txt, which has to
    // be replaced: the copy merges into an existing directory and doesn't clear it first.
    write_text(dir / "dst/other", "O");
    write_text(dir / "dst/a.txt", "old");

    // The target is spelled through dst/sub, which doesn't exist yet. The path can be resolved
    // only once sub is there, which is why an empty dst/sub appears in the listing below.
    ASSERT_TRUE(FileSystem::copy_directory_common(src, dir / "dst/sub/.."));
    // The filter accepts everything, and the root itself is part of the result, so dst stands
    // among the expected paths.
    const auto copied = FileOperatorNative::mut_file_set_sync_extended(
        dir / "dst", [](const vizuzaror_base::FileTypeWithPath&) { return true; });
    std::set<std::string> paths;
    for (const auto& e : copied.value()) paths.insert(e.m_file_disk_path);
    EXPECT_EQ(paths,
              (std::set<std::string>{dir / "dst", dir / "dst/sub", dir / "dst/a.txt",
                                     dir / "dst/other", dir / "dst/.git", dir / "dst/.git/config",
                                     dir / "dst/a", dir / "dst/a/b", dir / "dst/a/b/deep"}))
        << "links are neither recreated nor followed out of the source";
    EXPECT_EQ(read_text(dir / "dst/a.txt"), "A");
    EXPECT_EQ(read_text(dir / "dst/other"), "O");

    // Onto itself: nothing is truncated.
    ASSERT_TRUE(FileSystem::copy_directory_common(src, src));
    EXPECT_EQ(read_text(src + "/a.txt"), "A");
    EXPECT_EQ(read_text(src + "/a/b/deep"), "D");

    // The root of the target is made even when the source has no file to copy, along with its
    // missing parent fresh.
    std::filesystem::create_directories(dir / "none");
    ASSERT_TRUE(FileSystem::copy_directory_common(dir / "none", dir / "fresh/root"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "fresh/root"));
}

// The files are expected to be handled in name order: 1 is copied, 2 fails, and 3 is never
// reached. What was copied before the failure is not rolled back.
TEST(CopyDirectoryCommon, StopsAtTheFirstFailedFileAndKeepsThoseBefore) {
    const ScratchDirectory dir;
    std::filesystem::create_directories(dir / "src");
    write_text(dir / "src/1", "1");
    write_text(dir / "src/2", "2");
    write_text(dir / "src/3", "3");
    // The target of the second file is a directory, so copying onto it fails.
    std::filesystem::create_directories(dir / "dst/2");
    const auto failed = FileSystem::copy_directory_common(dir / "src", dir / "dst");
    ASSERT_FALSE(failed);
    // The failure of the inner file copy is folded into the text of one element and doesn't become
    // a second element of the chain.
    ASSERT_EQ(failed.error().size(), 1u);
    const std::string text = failed.error().compact();
    EXPECT_NE(text.find("file_system.cpp:"), std::string::npos) << text;
    // The inner error is embedded in its detailed, multi-line form even though the outer chain is
    // printed compactly, hence the line feeds inside a compact text.
    EXPECT_NE(text.find(", copy_directory_generic copy file error: CrateError, 1:\n[\n    "),
              std::string::npos)
        << text;
    // The operator / binds more tightly than +, so each path is complete before it is joined. The
    // text ends with source and target, then the bracket that closes the chain.
    EXPECT_TRUE(text.ends_with(", " + dir / "src/2" + ", " + dir / "dst/2]")) << text;
    EXPECT_EQ(read_text(dir / "dst/1"), "1");
    EXPECT_FALSE(std::filesystem::exists(dir / "dst/3"));

    const auto missing = FileSystem::copy_directory_common(dir / "missing", dir / "dst2");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().compact().find("path not exist: "), std::string::npos);
}

// The names hold single Latin-1 bytes and a lone 0xFF, none of them valid UTF-8. Any conversion to
// text on the way would change or refuse them.
TEST(CopyDirectoryCommon, CopiesNamesThatAreNotUtf8ByteForByte) {
    const ScratchDirectory dir;
    const std::string src = dir / "src";
    std::filesystem::create_directories(src + "/caf\xE9/sub");
    write_text(src + "/caf\xE9/na\xEFve.txt", "latin-1");
    write_text(src + "/caf\xE9/sub/\xFF", "ff");
    write_text(src + "/plain", "p");
    ASSERT_TRUE(FileSystem::copy_directory_common(src, dir / "dst"));
    // Listing from inside the root gives relative names that can be compared between the trees.
    // Names end in a zero byte and are sorted in the C locale, so bytes that form no character are
    // still ordered one by one.
    const auto listing = [](const std::string& root) {
        return test_support::run_command("cd '" + root + "' && find . -print0 | LC_ALL=C sort -z");
    };
    EXPECT_EQ(listing(dir / "dst"), listing(src));
    // diff prints nothing for equal trees and then lets echo run, so the single word stands for
    // equal names and equal contents.
    EXPECT_EQ(test_support::run_command("diff -r '" + src + "' '" + dir / "dst" + "' && echo same"),
              "same\n");
}

TEST(CopyDirectoryKeepingLinks, CopiesEveryDirectoryAndFileAndKeepsLinksAsLinks) {
    const ScratchDirectory dir;
    const std::string src = dir / "src";
    std::filesystem::create_directories(src + "/.git");
    std::filesystem::create_directories(src + "/empty");
    std::filesystem::create_directories(src + "/a/b");
    std::filesystem::create_directories(dir / "outside/deep");
    write_text(src + "/a.txt", "A");
    write_text(src + "/.hidden", "H");
    write_text(src + "/.git/config", "C");
    write_text(src + "/a/b/deep", "D");
    write_text(dir / "outside/secret", "S");
    write_text(dir / "outside/deep/secret", "S2");
    ASSERT_EQ(::symlink("a.txt", (src + "/file-link").c_str()), 0);
    ASSERT_EQ(::symlink("../outside", (src + "/dir-link").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside/secret").c_str(), (src + "/a/abs-link").c_str()), 0);
    ASSERT_EQ(::symlink("no-such-target", (src + "/dangling").c_str()), 0);
    // A named pipe is neither file, directory nor link. It is missing from the expected listing,
    // and the copy must still succeed without opening it and waiting for a writer.
    ASSERT_EQ(::mkfifo((src + "/pipe").c_str(), 0600), 0);

    // Neither dst nor dst/copy exists beforehand; the copy has to create both.
    ASSERT_TRUE(FileSystem::copy_directory_keeping_links(src, dir / "dst/copy"));
    const std::string dst = dir / "dst/copy";
    const auto copied = FileOperatorNative::mut_file_set_sync_extended(
        dst, [](const vizuzaror_base::FileTypeWithPath&) { return true; }, false);
    std::set<std::string> paths;
    for (const auto& e : copied.value()) paths.insert(e.m_file_disk_path);
    EXPECT_EQ(paths,
              (std::set<std::string>{dst, dst + "/a.txt", dst + "/.hidden", dst + "/.git",
                                     dst + "/.git/config", dst + "/empty", dst + "/a", dst + "/a/b",
                                     dst + "/a/b/deep", dst + "/file-link", dst + "/dir-link",
                                     dst + "/a/abs-link", dst + "/dangling"}));
    EXPECT_EQ(read_text(dst + "/.git/config"), "C");
    // read_symlink returns the stored text without resolving it. Relative targets must stay
    // relative and the absolute one absolute, even where the link then leads nowhere.
    EXPECT_EQ(std::filesystem::read_symlink(dst + "/file-link"), "a.txt");
    EXPECT_EQ(std::filesystem::read_symlink(dst + "/dir-link"), "../outside");
    EXPECT_EQ(std::filesystem::read_symlink(dst + "/a/abs-link"), dir / "outside/secret");
    EXPECT_EQ(std::filesystem::read_symlink(dst + "/dangling"), "no-such-target");
    // From dst/copy the target ../outside means dst/outside, which doesn't exist. The link is
    // therefore dangling in the copy, and is_symlink still sees it because it doesn't follow it.
    EXPECT_TRUE(std::filesystem::is_symlink(dst + "/dir-link"));
    // Nothing a link points to was copied.
    EXPECT_FALSE(std::filesystem::exists(dir / "dst/outside"));
    // grep -r doesn't follow links it meets below its starting directory, so a hit could come only
    // from a real file that had received the contents S or S2.
    EXPECT_EQ(test_support::run_command("grep -r -l S '" + dst + "' 2>/dev/null"), "");

    const auto missing = FileSystem::copy_directory_keeping_links(dir / "absent", dir / "dst/b");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().detailed().find("path not exist: "), std::string::npos)
        << missing.error().detailed();
}
