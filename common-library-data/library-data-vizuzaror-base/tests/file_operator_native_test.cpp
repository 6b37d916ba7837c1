/*
 * Exercises the file operations of FileSystem and the path helper TraitBaseString3 against a real
 * file system, one scratch directory per test. Failures are part of the contract: each error text
 * names the failing step, the system error and the path, and the tests match those parts.
 * Permission tests run in a child process because the umask belongs to the whole process. Several
 * tests guard data that an operation must not touch, such as the target of a link or the source of
 * a copy onto itself.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"
#include "vizuzaror_base/files/file_system.hpp"

using test_support::read_text;
using test_support::ScratchDirectory;
using test_support::write_text;
using vizuzaror_base::FileSystem;
using vizuzaror_base::TraitBaseString3;

namespace {

// Also checks that the chain has exactly one element. A wrong size is recorded as a failure, but
// the text is still returned, so the caller's own checks go on.
std::string error_text(const vizuzaror_base::CrateError& e) {
    EXPECT_EQ(e.size(), 1u);
    return e.compact();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// Covers a failure while the contents are read, and then a failure to open for each operation,
// told apart by the words in front of the system error.
TEST(FileOperatorNative, ReadsTextAndBytesAndNamesEachFailure) {
    const ScratchDirectory dir;
    write_text(dir / "text", "h\xC3\xA9llo");
    // The lone byte 0xE9 is not valid UTF-8: reading as text must fail, while reading as bytes
    // returns it unchanged.
    write_text(dir / "latin1", "caf\xE9");
    EXPECT_EQ(FileSystem::from_file_result(dir / "text").value(), "h\xC3\xA9llo");
    EXPECT_TRUE(FileSystem::read_path(dir.path()));

    const auto latin1 = FileSystem::from_file_result(dir / "latin1");
    ASSERT_FALSE(latin1);
    EXPECT_TRUE(contains(error_text(latin1.error()), "file_operator_native.cpp:"))
        << latin1.error().compact();
    EXPECT_TRUE(contains(latin1.error().compact(),
                         ", read_to_string error: Error {\n    kind: InvalidData"));
    EXPECT_TRUE(contains(latin1.error().compact(), ", file_name: " + dir / "latin1"));
    const auto bytes = FileSystem::from_file_byte_result(dir / "latin1").value();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "caf\xE9");

    // A directory can be opened for reading on Linux but not read, so the error carries the words
    // of the reading step and not those of opening.
    const auto of_dir = FileSystem::from_file_result(dir.path());
    ASSERT_FALSE(of_dir);
    EXPECT_TRUE(contains(error_text(of_dir.error()),
                         ", read_to_string error: Os {\n    code: 21,\n    kind: IsADirectory,\n   "
                         " message: \"Is a directory\",\n}, file_name: "))
        << of_dir.error().compact();

    const std::string missing = dir / "missing";
    // Operations that create a file would succeed on a merely missing name. They need a missing
    // parent to fail with the same code 2.
    const std::string no_parent = dir / "no/such";
    // Drops the value and keeps the error, so that results of different types fit into one table.
    auto drop = [](auto&& r) -> vizuzaror_base::CrateResult<void> {
        if (r) return {};
        return std::unexpected(r.error());
    };
    const struct {
        vizuzaror_base::CrateResult<void> result;
        std::string words;
        std::string path;
    } failures[] = {
        {FileSystem::read_path(missing), "read_file error: ", missing},
        {drop(FileSystem::from_file_result(missing)), "from_file_result error: ", missing},
        {drop(FileSystem::from_file_byte_result(missing)),
         "from_file_byte_result error: ", missing},
        {drop(FileSystem::read_result(missing)), "read result error: ", missing},
        {FileSystem::new_file_result(no_parent, "x"), "new_file_result error: ", no_parent},
        {drop(FileSystem::new_read_write_result(no_parent)),
         "new_read_write_result error: ", no_parent},
        {FileSystem::append_to_file_result(no_parent, "x"),
         "append to_read_write_result error: ", no_parent},
        {drop(FileSystem::read_write_result(no_parent)), "read write_result error: ", no_parent},
    };
    // Each text has the same frame: the operation's words, the system error in its pretty form,
    // then the path right before the closing bracket.
    for (const auto& f : failures) {
        ASSERT_FALSE(f.result) << f.words;
        const std::string text = error_text(f.result.error());
        EXPECT_TRUE(contains(text, ", " + f.words + "Os {\n    code: 2,\n    kind: NotFound,"))
            << text;
        EXPECT_TRUE(text.ends_with("\",\n}: " + f.path + "]")) << text;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no")) << "no operation creates a parent";
}

TEST(FileOperatorNative, WritesAppendsAndOpensWithTheRightTruncation) {
    const ScratchDirectory dir;
    const std::string f = dir / "f";
    ASSERT_TRUE(FileSystem::new_file_result(f, "first"));
    // The shorter second text shows the truncation; without it the file would read 2ndst.
    ASSERT_TRUE(FileSystem::new_file_result(f, "2nd"));
    EXPECT_EQ(read_text(f), "2nd");
    const std::string g = dir / "g";
    ASSERT_TRUE(FileSystem::append_to_file_result(g, "a"));
    const std::vector<std::uint8_t> more = {'b', 0, 'c'};
    ASSERT_TRUE(FileSystem::append_to_file_result(g, more));
    // The length is given because a string built from the literal alone would end at the zero
    // byte.
    EXPECT_EQ(read_text(g), std::string("ab\0c", 4));

    {
        // Opening to read and write keeps the contents and starts at position 0, so the X replaces
        // the 2 and the rest stays.
        auto kept = FileSystem::read_write_result(f).value();
        ASSERT_EQ(::write(kept.fd(), "X", 1), 1);
    }
    EXPECT_EQ(read_text(f), "Xnd");
    {
        auto appended = FileSystem::append_to_read_write_result(f).value();
        // The position is set back to the start on purpose: in append mode each write still goes
        // to the end, which gives Xnd! and not !nd.
        ASSERT_EQ(::lseek(appended.fd(), 0, SEEK_SET), 0);
        ASSERT_EQ(::write(appended.fd(), "!", 1), 1);
    }
    EXPECT_EQ(read_text(f), "Xnd!");
    { auto truncated = FileSystem::new_read_write_result(f).value(); }
    EXPECT_EQ(read_text(f), "");
    {
        auto reading = FileSystem::read_result(g).value();
        EXPECT_EQ(::write(reading.fd(), "x", 1), -1) << "opened for reading only";
    }
}

TEST(FileOperatorNative, CreatedEntriesGetTheirBitsReducedByTheUmask) {
    // Files ask for 0666 and directories for 0777, and the mask removes bits: 022 leaves 0644 and
    // 0755, 077 leaves 0600 and 0700, and 0 leaves both whole.
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        const ScratchDirectory dir;
        // The mask is changed in the child alone, so later tests and the scratch directory keep
        // the mask they started with. The child can report only through its exit status, hence the
        // single flag.
        const int status = test_support::in_child_process([&] {
            ::umask(mask);
            bool ok = FileSystem::new_file_result(dir / "new", "x").has_value();
            ok = ok && FileSystem::append_to_file_result(dir / "appended", "x").has_value();
            ok = ok && FileSystem::new_read_write_result(dir / "rw-new").has_value();
            ok = ok && FileSystem::read_write_result(dir / "rw").has_value();
            ok = ok && FileSystem::append_to_read_write_result(dir / "rw-append").has_value();
            ok = ok && FileSystem::create_directory(dir / "d1/d2/d3").has_value();
            ok = ok && TraitBaseString3::s_p_3_and_create_dir(dir / "e1/e2") == dir / "e1/e2";
            return ok ? 0 : 1;
        });
        ASSERT_EQ(status, 0);
        for (const char* name : {"new", "appended", "rw-new", "rw", "rw-append"}) {
            EXPECT_EQ(test_support::mode_bits(dir / name), 0666u & ~mask)
                << name << " umask " << mask;
        }
        // The directories made on the way to the last one must get the same bits as the last one.
        for (const char* name : {"d1", "d1/d2", "d1/d2/d3", "e1", "e1/e2"}) {
            EXPECT_EQ(test_support::mode_bits(dir / name), 0777u & ~mask)
                << name << " umask " << mask;
        }
    }
}

TEST(FileOperatorNative, CreateDirectoryAcceptsDirectoriesOnlyAndRacesSafely) {
    const ScratchDirectory dir;
    EXPECT_TRUE(FileSystem::create_directory(dir.path()));
    // The directory a doesn't exist yet, so it has to be created before the step back through ..
    // can be taken; the closing slash must not matter either.
    EXPECT_TRUE(FileSystem::create_directory(dir / "a/../a/b/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b"));

    write_text(dir / "file", "keep");
    // Something already present is accepted only if it is a directory. A file in its place gives
    // error 17 and keeps its contents.
    const auto over_file = FileSystem::create_directory(dir / "file");
    ASSERT_FALSE(over_file);
    EXPECT_TRUE(contains(error_text(over_file.error()),
                         ", create_dir_all error: Os {\n    code: 17,\n    kind: AlreadyExists,"))
        << over_file.error().compact();
    EXPECT_TRUE(over_file.error().compact().ends_with(": " + dir / "file" + "]"));
    EXPECT_EQ(read_text(dir / "file"), "keep");
    const auto below_file = FileSystem::create_directory(dir / "file/sub");
    ASSERT_FALSE(below_file);
    EXPECT_TRUE(contains(below_file.error().compact(), "kind: NotADirectory"));

    // Eight threads create the same four levels at once. A thread that finds a level just made by
    // another must carry on, not report that it already exists.
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            if (!FileSystem::create_directory(dir / "race/x/y/z")) ++failures;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
}

TEST(TraitBaseString3, CreatesAndCanonicalisesOrPrintsAndFallsBack) {
    const ScratchDirectory dir;
    // The result is the canonical path, with the double slash, the dot and the step back removed.
    EXPECT_EQ(TraitBaseString3::s_p_3_and_create_dir(dir.path() + "//p/./q/../q"), dir / "p/q");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "p/q"));

    write_text(dir / "file", "x");
    // When the directory can't be made, the helper returns no error: it prints the chain to
    // standard output and still hands back a tidied path. A caller that needs the directory can't
    // rely on the return value alone.
    testing::internal::CaptureStdout();
    const std::string got = TraitBaseString3::s_p_3_and_create_dir(dir.path() + "//file");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, dir / "file");
    EXPECT_TRUE(printed.starts_with("CrateError, 2:\n[\n    ")) << printed;
    EXPECT_TRUE(contains(printed, ", create_dir_all error: Os {")) << printed;
    EXPECT_TRUE(contains(printed, "base_string_trait_3.cpp:")) << printed;
    // The detailed form ends with a comma, a line feed and the bracket, and two line feeds follow
    // it in the output.
    EXPECT_TRUE(printed.ends_with(",\n]\n\n")) << printed;
}

TEST(FileOperatorNative, RemoveFileAndRemoveDirectoryNeverFollowLinks) {
    const ScratchDirectory dir;
    // Removing a file that isn't there counts as success, so the call can be repeated.
    EXPECT_TRUE(FileSystem::remove_file(dir / "missing"));
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    EXPECT_TRUE(FileSystem::remove_file(dir / "dangling"));
    // Existence is judged by following the link, which leads nowhere here, so the call succeeds
    // and leaves the link in place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"))
        << "a dangling link counts as missing";
    write_text(dir / "f", "x");
    EXPECT_TRUE(FileSystem::remove_file(dir / "f"));
    EXPECT_FALSE(std::filesystem::exists(dir / "f"));
    const auto of_dir = FileSystem::remove_file(dir.path());
    ASSERT_FALSE(of_dir);
    EXPECT_TRUE(contains(error_text(of_dir.error()), ", remove file error: Os {"));
    write_text(dir / "plain", "x");
    // A path that leads through a regular file is an error and not simply a missing file, so the
    // existence check itself reports the failure.
    const auto through_file = FileSystem::remove_file(dir / "plain/x");
    ASSERT_FALSE(through_file);
    EXPECT_TRUE(contains(through_file.error().compact(), ", try_exists not exist: Os {"));

    // A tree holding a link to a directory outside it: the outside stays whole.
    std::filesystem::create_directories(dir / "outside/deep");
    write_text(dir / "outside/deep/keep", "x");
    std::filesystem::create_directories(dir / "tree/a/b");
    write_text(dir / "tree/a/b/f", "x");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/a/out").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/top").c_str()), 0);
    // A trailing slash normally makes the system follow a link to its directory. Here the link
    // itself must go, and the directory it points to must keep its contents.
    ASSERT_TRUE(FileSystem::remove_directory(dir / "tree/top/"));
    EXPECT_FALSE(std::filesystem::exists(dir / "tree/top"));
    // The link tree/a/out is still inside, so the recursive removal has to unlink it and not
    // descend into it.
    ASSERT_TRUE(FileSystem::remove_directory(dir / "tree"));
    EXPECT_FALSE(std::filesystem::exists(dir / "tree"));
    EXPECT_EQ(read_text(dir / "outside/deep/keep"), "x");

    // By now tree is gone and plain is a regular file. Unlike remove_file, remove_directory treats
    // a missing path as a failure.
    for (const std::string& bad : {dir / "tree", dir / "plain"}) {
        const auto failed = FileSystem::remove_directory(bad);
        ASSERT_FALSE(failed) << bad;
        EXPECT_TRUE(contains(error_text(failed.error()), ", remove directory error: Os {"));
        EXPECT_TRUE(failed.error().compact().ends_with(": " + bad + "]"));
    }
}

TEST(FileOperatorNative, CopyFileCopiesBitsAndNeverTruncatesItsOwnSource) {
    const ScratchDirectory dir;
    const std::string source = dir / "source";
    const std::string content(200000, 'q');
    write_text(source, content);
    ::chmod(source.c_str(), 0751);
    write_text(dir / "target", "old content that is longer");
    // A mask of 077 would cut 0751 down to 0700. Finding 0751 on both the existing and the new
    // target shows that the source's bits are applied regardless of the mask.
    const int status = test_support::in_child_process([&] {
        ::umask(077);
        return FileSystem::copy_file(source, dir / "target") &&
                       FileSystem::copy_file(source, dir / "fresh")
                   ? 0
                   : 1;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(read_text(dir / "target"), content);
    EXPECT_EQ(test_support::mode_bits(dir / "target"), 0751u);
    EXPECT_EQ(test_support::mode_bits(dir / "fresh"), 0751u);

    ASSERT_EQ(::symlink(source.c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::link(source.c_str(), (dir / "hard").c_str()), 0);
    // Four names for one file: the path itself, a symbolic link, a hard link and another spelling.
    // Comparing path texts would miss them, and a hard link has a canonical path of its own, so
    // what counts is whether both are the same file. Opening the target with truncation first
    // would empty the source.
    for (const std::string& same : {source, dir / "link", dir / "hard", dir.path() + "/./source"}) {
        EXPECT_TRUE(FileSystem::copy_file(source, same)) << same;
        EXPECT_EQ(read_text(source), content) << same;
    }

    const auto of_dir = FileSystem::copy_file(dir.path(), dir / "x");
    ASSERT_FALSE(of_dir);
    EXPECT_TRUE(contains(error_text(of_dir.error()), "kind: InvalidInput"))
        << of_dir.error().compact();
    // A copy error names both paths, source first, since either may be the cause.
    EXPECT_TRUE(of_dir.error().compact().ends_with(": " + dir.path() + ", " + dir / "x" + "]"));
    // The missing parent of the target is not created; the copy fails instead.
    EXPECT_FALSE(FileSystem::copy_file(source, dir / "no/dir/x"));
}
