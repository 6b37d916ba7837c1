// The component packer's archives read by GNU tar, bsdtar and Python's tarfile: names below the
// directory's own name, no directory entries, links as links, excluded names left out, the tree
// given back by extraction; the tar step on its own; files that change size while they are
// added; the run's record, its blocking form and its failures.

#include "vudo_compress/directory_compress_with_component.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "async_test_support.hpp"
#include "support/fixture_tree.hpp"
#include "support/tar_listing.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_async_process/process_command.hpp"

namespace {

using namespace compress_test;
using vudo_compress::CompressDigestTarGzVerifyResult;
using vudo_compress::DirectoryCompressWithComponent;

constexpr std::size_t kMiB = 1u << 20;

// Runs all steps: digest, tar and gzip. A failure is recorded with EXPECT, because ASSERT cannot
// be used in a function that returns a value; the caller then goes on with a default result, so
// its own checks on paths and digests fail too.
CompressDigestTarGzVerifyResult pack(const std::string& source, const std::string& prefix) {
    const auto packer = DirectoryCompressWithComponent::from_necessary_path(source, prefix);
    auto packed = block_on(packer.generate_digest_tar_gz_path_with_file());
    EXPECT_TRUE(packed) << packed.error().detailed();
    return packed.value_or(CompressDigestTarGzVerifyResult{});
}

// Runs the tar step alone, so no digest files are added to the tree and the listing holds just
// what the test wrote. The prefix is empty because the tar's path is handed over directly.
vizuzaror_base::CrateResult<void> tar_step(const std::string& source, const std::string& tar) {
    const auto packer = DirectoryCompressWithComponent::from_necessary_path(source, "");
    return block_on(packer.generate_tar_file_with_path(tar));
}

// The pointer goes into `members`, so it holds only while that vector lives unchanged; nullptr
// means that no member has the name.
const TarMember* member_named(const std::vector<TarMember>& members, const std::string& name) {
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const TarMember& m) { return m.name == name; });
    return found == members.end() ? nullptr : &*found;
}

// Counts newlines, which for a tar listing is the number of members, since each gets one line.
std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DirectoryCompressWithComponent, ArchiveListsAndExtractsAsTheTreeLessItsExcludedNames) {
    work_root();
    const test_support::ScratchDirectory dir;
    const std::string root = dir / "logs";
    make_rich_tree(root, dir / "outside");
    // The long listing carries sizes and times, so comparing it again at the end shows any write
    // that went through one of the links leading out of the tree.
    const std::string outside_before = shell("ls -lRA " + quoted(dir / "outside")).out;
    const auto expected_digests = reference_digests(root);

    const auto result = pack(root, dir / "out/run/pack");
    EXPECT_EQ(result.m_source_disk_directory_path, root);
    EXPECT_EQ(result.m_disk_tar_gz_file_path, dir / "out/run/pack.tar.gz");
    EXPECT_EQ(result.m_check_content_digest, expected_digests);
    // The three times build on each other: digest, digest and tar, then digest, tar and gzip.
    // Being whole seconds they are often equal on a small tree, hence "less or equal".
    EXPECT_LE(result.m_digest_cost_time_sec, result.m_digest_tar_cost_time_sec);
    EXPECT_LE(result.m_digest_tar_cost_time_sec, result.m_digest_tar_gz_cost_time_sec);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out/run/pack.tar")) << "the tar stays";
    const std::string archive = result.m_disk_tar_gz_file_path;
    EXPECT_EQ(shell("gzip -t " + quoted(archive)).status, 0);

    const auto members = tar_members(archive);
    ASSERT_FALSE(members.empty());
    // A failed Python run is reported as a member with this name and its message in `link`, so it
    // has to be ruled out before the members are taken at face value.
    ASSERT_NE(members[0].name, "python failed") << members[0].link;
    const CommandRun gnu = shell("tar -tzvf " + quoted(archive));
    const CommandRun bsd = shell("bsdtar -tzvf " + quoted(archive));
    EXPECT_EQ(gnu.status, 0) << gnu.out;
    EXPECT_EQ(bsd.status, 0) << bsd.out;
    // Three readers agree on the number of members, so none of them stops early or sees an entry
    // that the others miss.
    EXPECT_EQ(line_count(gnu.out), members.size());
    EXPECT_EQ(line_count(bsd.out), members.size());
    EXPECT_NE(gnu.out.find("logs/file-link -> top.log"), std::string::npos) << gnu.out;
    EXPECT_NE(bsd.out.find("logs/a/up -> .."), std::string::npos) << bsd.out;

    for (const TarMember& m : members) {
        EXPECT_TRUE(m.name.starts_with("logs/")) << m.name;
        EXPECT_NE(m.type, 'd') << m.name;
        // The trailing slash lets the link itself pass: "logs/loop" is a proper member, while
        // "logs/loop/top.log" would mean that the link was followed and its target archived a
        // second time.
        for (const char* below : {"logs/a/to-sibling/", "logs/loop/", "logs/a/up/", "logs/out/",
                                  "logs/out-relative/", "logs/x/ly/"}) {
            EXPECT_FALSE(m.name.starts_with(below)) << m.name << ": nothing below a link";
        }
        const std::string file = std::filesystem::path(m.name).filename().string();
        if (file.starts_with(".check-digest")) {
            // One slash belongs to the "logs/" in front: "logs/.check-digest-0-7.txt" has depth 0,
            // and a digest file in "logs/a/b/c/" has four slashes and so depth 3, the deepest that
            // gets one.
            const auto depth = std::count(m.name.begin(), m.name.end(), '/') - 1;
            EXPECT_LE(depth, 3) << m.name;
        }
    }
    for (const char* absent :
         {"logs/.DS_Store", "logs/THUMBS.DB", "logs/desktop.ini.txt", "logs/a/b/Thumbs.db"}) {
        EXPECT_EQ(member_named(members, absent), nullptr) << absent;
    }
    // Names that are easily lost: files below a directory with an excluded name (only the last
    // component counts), a trailing space, bytes that are not UTF-8, a long name, a file deeper
    // than the digest files go, a digest file from before the run, and an empty file.
    for (const std::string& present : std::vector<std::string>{
             "logs/__MACOSX/kept.txt", "logs/__MACOSX/inner/deep.txt", "logs/note ",
             "logs/caf\xE9/na\xEFve.log", "logs/long/" + kLongName, "logs/a/b/c/d/e/five.log",
             "logs/" + kEarlierDigestFile, "logs/empty.log"}) {
        const TarMember* m = member_named(members, present);
        ASSERT_NE(m, nullptr) << present;
        EXPECT_EQ(m->type, 'f') << present;
        // "logs/" is five characters long, so `substr(5)` turns the member's name back into a path
        // below `root`.
        EXPECT_EQ(m->size, std::filesystem::file_size(root + "/" + present.substr(5))) << present;
    }
    // Targets are expected as the text stored in the link, not resolved: relative ones stay
    // relative, the one out of the tree stays absolute, and a dangling one is archived all the
    // same.
    const std::pair<std::string, std::string> links[] = {
        {"logs/file-link", "top.log"},
        {"logs/dangling", "missing-target"},
        {"logs/loop", "."},
        {"logs/a/up", ".."},
        {"logs/out", dir / "outside"},
        {"logs/a/to-sibling", "../s"},
        {"logs/long/long-link", kLongTarget},
    };
    for (const auto& [name, target] : links) {
        const TarMember* m = member_named(members, name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->type, 'l') << name;
        EXPECT_EQ(m->link, target) << name;
        EXPECT_EQ(m->size, 0u) << name;
    }
    // Files by name, then the links, each in the listing's order of kind, target and path.
    std::vector<TarMember> regular;
    std::copy_if(members.begin(), members.end(), std::back_inserter(regular),
                 [](const TarMember& m) { return m.type == 'f'; });
    // Strings compare byte by byte as unsigned values, so the names with bytes above 0x7F sort
    // after the ASCII ones.
    EXPECT_TRUE(
        std::is_sorted(regular.begin(), regular.end(),
                       [](const TarMember& a, const TarMember& b) { return a.name < b.name; }));
    const auto first_link = std::find_if(members.begin(), members.end(),
                                         [](const TarMember& m) { return m.type == 'l'; });
    // Once the first link is reached, nothing but links may follow. The range cannot be empty
    // here, since the loop above has already asserted that the links are present.
    EXPECT_TRUE(
        std::all_of(first_link, members.end(), [](const TarMember& m) { return m.type == 'l'; }));
    // Returns a position rather than a pointer to compare, so that "earlier in the archive" is a
    // plain `<` between iterators of the same vector. A missing name would give `end()`, which is
    // later than every member.
    const auto at = [&](const std::string& name) {
        return std::find_if(members.begin(), members.end(),
                            [&](const TarMember& m) { return m.name == name; });
    };
    // Links to directories by target (".", "..", "../s", "/..."), then links to anything else
    // ("missing-target", "top.log", "ttt...").
    EXPECT_LT(at("logs/loop"), at("logs/a/up"));
    EXPECT_LT(at("logs/a/up"), at("logs/a/to-sibling"));
    EXPECT_LT(at("logs/a/to-sibling"), at("logs/out"));
    EXPECT_LT(at("logs/out"), at("logs/dangling"));
    EXPECT_LT(at("logs/dangling"), at("logs/file-link"));
    EXPECT_LT(at("logs/file-link"), at("logs/long/long-link"));

    // GNU tar gives back the tree as it is after the run, less the excluded names and the
    // directories that hold nothing archived.
    const std::string expected = dir / "expected";
    // The copy is made after the run so that it holds the digest files which the run wrote into
    // the tree and which are archived with it. `cp -a` keeps links as links.
    ASSERT_EQ(shell("cp -a " + quoted(root) + " " + quoted(expected)).status, 0);
    // The first `find` drops the excluded files, the second the directories left empty. `-depth`
    // visits children first, so a directory whose only content was an empty directory goes as
    // well; the archive has no directory entries that could bring it back.
    ASSERT_EQ(shell("cd " + quoted(expected) +
                    " && find . ! -type d \\( -iname '.DS_Store*' -o -iname 'Thumbs.db*' -o "
                    "-iname 'desktop.ini*' \\) -delete && find . -depth -type d -empty -delete")
                  .status,
              0);
    std::filesystem::create_directories(dir / "extracted");
    const CommandRun extracted =
        shell("tar -xzf " + quoted(archive) + " -C " + quoted(dir / "extracted"));
    ASSERT_EQ(extracted.status, 0) << extracted.out;
    // Without `--no-dereference`, diff would follow the links, among them "." and "..", instead of
    // comparing their targets.
    const CommandRun diff = shell("diff -r --no-dereference " + quoted(expected) + " " +
                                  quoted(dir / "extracted/logs"));
    EXPECT_EQ(diff.status, 0) << diff.out;
    EXPECT_EQ(shell("ls -lRA " + quoted(dir / "outside")).out, outside_before);
}

TEST(DirectoryCompressWithComponent, TheTarStepOfTreesWithoutFilesAndOfOneNestedFile) {
    work_root();
    const test_support::ScratchDirectory dir;
    std::filesystem::create_directories(dir / "bare/empty/inner");
    ASSERT_TRUE(tar_step(dir / "bare", dir / "bare.tar"));
    // A tar ends with two blocks of 512 zero bytes. With directories only there is nothing before
    // them, so the whole file is these 1024 bytes, with no padding to a larger record.
    EXPECT_EQ(read_file(dir / "bare.tar"), std::string(1024, '\0'));

    write_file(dir / "logs/d/x", "x");
    ASSERT_TRUE(tar_step(dir / "logs", dir / "logs.tar"));
    EXPECT_EQ(shell("tar -tf " + quoted(dir / "logs.tar")).out, "logs/d/x\n");
    // A source given with a trailing separator or as "." keeps its own name.
    ASSERT_TRUE(tar_step(dir / "logs/", dir / "slash.tar"));
    EXPECT_EQ(shell("tar -tf " + quoted(dir / "slash.tar")).out, "logs/d/x\n");
    // The last component here is "..", which is no name to put in front of the members: the path
    // has to be resolved to "logs" first.
    ASSERT_TRUE(tar_step(dir / "logs/d/..", dir / "dots.tar"));
    EXPECT_EQ(shell("tar -tf " + quoted(dir / "dots.tar")).out, "logs/d/x\n");
}

TEST(DirectoryCompressWithComponent, HeadersComeFromTheFilesMetadataAndPipesStayPipes) {
    work_root();
    const test_support::ScratchDirectory dir;
    write_file(dir / "logs/run.log", "run");
    ::chmod((dir / "logs/run.log").c_str(), 0640);
    // A date 400 days back cannot be mistaken for the time of the run, so the listing shows
    // whether the header took the file's own time. It is set after the write, which would
    // otherwise renew it.
    std::filesystem::last_write_time(
        dir / "logs/run.log",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    ASSERT_EQ(::mkfifo((dir / "logs/pipe").c_str(), 0600), 0);
    ASSERT_TRUE(tar_step(dir / "logs", dir / "logs.tar"));
    // awk leaves out the fifth column, the time of day, and evens out tar's padding. What stays is
    // mode, owner/group, size, date and name; `--numeric-owner` prints ids, which can be compared
    // with getuid and getgid.
    const CommandRun listed = shell("tar --numeric-owner -tvf " + quoted(dir / "logs.tar") +
                                    " | awk '{print $1, $2, $3, $4, $6}'");
    const auto day_of = [&](const std::string& path) {
        // The output ends with a newline, so callers take just the first ten characters, as in
        // "2001-02-03".
        return shell("date -r " + quoted(path) + " '+%Y-%m-%d'").out;
    };
    const std::string owner = std::to_string(::getuid()) + "/" + std::to_string(::getgid());
    // Both are files of the listing, in path order.
    EXPECT_EQ(listed.out, "prw------- " + owner + " 0 " + day_of(dir / "logs/pipe").substr(0, 10) +
                              " logs/pipe\n-rw-r----- " + owner + " 3 " +
                              day_of(dir / "logs/run.log").substr(0, 10) + " logs/run.log\n");
}

// A copy of `size` bytes of `path` made shorter while the tar step copies it.
bool truncated_while_archived(const std::string& source, const std::string& tar,
                              const std::string& path) {
    // Written by this thread and read by the truncator, so it must be atomic. It ends the watch
    // when the tar step finishes before any cut was made; the deadline of 20 seconds bounds it in
    // any case.
    std::atomic<bool> done{false};
    std::thread truncator([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code ignored;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            // More than 4 MiB in the tar is taken as the sign that the large first file is being
            // copied. `file_size` returns the largest possible value on an error, for instance
            // while the tar does not exist yet, so the size alone would pass the test; `ignored`
            // has to be looked at after the call.
            if (std::filesystem::file_size(tar, ignored) > 4 * kMiB && !ignored) {
                std::filesystem::resize_file(path, kMiB);
                return;
            }
            std::this_thread::yield();
        }
    });
    const auto tarred = tar_step(source, tar);
    // Set before `join`, which would otherwise wait for the deadline whenever no cut was made. The
    // join must come before the return, because the thread uses this function's locals by
    // reference.
    done = true;
    truncator.join();
    EXPECT_TRUE(tarred) << tarred.error().detailed();
    // The size tells whether the cut took place. If not, the caller writes both files again and
    // has another try.
    return std::filesystem::file_size(path) == kMiB;
}

TEST(DirectoryCompressWithComponent, AFileThatChangesSizeKeepsItsHeaderSizeAndIsNamed) {
    work_root();
    const test_support::ScratchDirectory dir;
    // Longer: files of /proc read more than their size of 0 says. The child's three standard
    // streams are open whatever this test's own are (a runner may start it with none).
    using vudo_async_process::StdioSetting;
    // Dropping the handle kills the child, so it does not sleep on for a minute when an ASSERT
    // leaves the test early.
    auto sleeper = vudo_async_process::ProcessCommand("sleep")
                       .arg("60")
                       .std_in(StdioSetting::Null)
                       .std_out(StdioSetting::Null)
                       .std_err(StdioSetting::Null)
                       .kill_on_drop(true)
                       .spawn();
    ASSERT_TRUE(sleeper.has_value());
    const std::string proc = "/proc/" + std::to_string(*sleeper->id());
    // Its descriptors hold still once it sleeps in its own program: while it starts, the loader
    // opens and closes files of its own.
    const auto started = std::chrono::steady_clock::now();
    // Right after the fork the child still carries this program's name; "comm" turns to "sleep"
    // with the exec. In "stat" the state follows the name in parentheses, as in "42 (sleep) S 1
    // ...". The last ") " is searched for since a name may hold parentheses itself, and the letter
    // is two characters further on.
    const auto sleeping = [&] {
        const std::string stat = read_file(proc + "/stat");
        const auto state = stat.rfind(") ");
        return read_file(proc + "/comm") == "sleep\n" && state != std::string::npos &&
               stat.compare(state + 2, 1, "S") == 0;
    };
    // Asks again every millisecond, and gives up after ten seconds, so a child that never gets
    // there fails the test instead of hanging it.
    while (!sleeping()) {
        ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string fdinfo = proc + "/fdinfo";
    ASSERT_TRUE(tar_step(fdinfo, dir / "fdinfo.tar"));
    const auto grown = tar_members(dir / "fdinfo.tar");
    ASSERT_FALSE(grown.empty());
    // The header is written from the size of 0, so none of the text that reading yields may get
    // into the archive: bytes beyond the header's size would be taken for the next header.
    for (const TarMember& m : grown) {
        EXPECT_EQ(m.type, 'f') << m.name;
        EXPECT_EQ(m.size, 0u) << m.name;
    }
    EXPECT_EQ(shell("tar -tvf " + quoted(dir / "fdinfo.tar")).status, 0);
    // "0" is the child's standard input. The message must name the file and the header's size, the
    // two things needed to tell which entry is incomplete.
    EXPECT_NE(log_texts().find("file size changed while archived, its entry keeps the header "
                               "size: FileTypeWithPath { m_file_enum_type: File, "
                               "m_file_disk_path: \"" +
                               fdinfo + "/0\" }, header size: 0, file longer than that"),
              std::string::npos);

    // Shorter: a file cut while it is copied is padded to its header's size, and what follows
    // it in the archive is intact.
    const std::string source = dir / "logs";
    const std::string content = pattern_bytes(64 * kMiB, 5);
    bool cut = false;
    // Whether the cut falls into the copy is a race, hence up to five attempts. Both files are
    // written anew for each, since the last one may have left "a.log" changed.
    for (int attempt = 0; attempt < 5 && !cut; ++attempt) {
        write_file(source + "/a.log", content);
        write_file(source + "/b.log", "after");
        cut = truncated_while_archived(source, dir / "logs.tar", source + "/a.log");
    }
    ASSERT_TRUE(cut) << "the file was never cut while it was copied";
    const auto members = tar_members(dir / "logs.tar");
    ASSERT_EQ(members.size(), 2u);
    // The header keeps the 64 MiB it was written with, although the file ended at 1 MiB. "b.log"
    // comes after it in path order and is found only if exactly that many bytes were filled up.
    EXPECT_EQ(members[0], (TarMember{'f', 64 * kMiB, "logs/a.log", ""}));
    EXPECT_EQ(members[1], (TarMember{'f', 5, "logs/b.log", ""}));
    std::filesystem::create_directories(dir / "out");
    ASSERT_EQ(shell("tar -xf " + quoted(dir / "logs.tar") + " -C " + quoted(dir / "out")).status,
              0);
    EXPECT_EQ(read_file(dir / "out/logs/b.log"), "after");
    const std::string extracted = read_file(dir / "out/logs/a.log");
    ASSERT_EQ(extracted.size(), 64 * kMiB);
    // Only the first MiB is sure to be the file's own content, since it lies below the cut. How
    // far the copy had come when the cut was made varies, so of the rest just the last byte is
    // checked, which is padding.
    EXPECT_EQ(extracted.substr(0, kMiB), content.substr(0, kMiB));
    EXPECT_EQ(extracted.back(), '\0');
    EXPECT_NE(log_texts().find("m_file_disk_path: \"" + source + "/a.log\" }, header size: " +
                               std::to_string(64 * kMiB) + ", file shorter than that"),
              std::string::npos);
}

TEST(DirectoryCompressWithComponent,
     PackingAgainReplacesBothFilesAndABareNameIsInTheWorkingDirectory) {
    work_root();
    const test_support::ScratchDirectory dir;
    write_file(dir / "logs/one.log", "one");
    const auto first = pack(dir / "logs", dir / "pack");
    write_file(dir / "logs/two.log", "two");
    // Same prefix, so the same two output paths. Finding "two.log" in both shows that neither the
    // tar nor the gzip file was kept from the first run.
    const auto second = pack(dir / "logs", dir / "pack");
    EXPECT_EQ(first.m_disk_tar_gz_file_path, second.m_disk_tar_gz_file_path);
    EXPECT_NE(shell("tar -tzf " + quoted(dir / "pack.tar.gz")).out.find("logs/two.log"),
              std::string::npos);
    EXPECT_NE(shell("tar -tf " + quoted(dir / "pack.tar")).out.find("logs/two.log"),
              std::string::npos);

    // The working directory belongs to the whole process, so it is put back straight after the
    // run. `pack` does not throw or return early on a failed run, so the line that restores it is
    // still reached then.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto bare = pack("logs", "bare");
    std::filesystem::current_path(previous);
    // The path is returned as relative as the prefix was given, not made absolute.
    EXPECT_EQ(bare.m_disk_tar_gz_file_path, "bare.tar.gz");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "bare.tar"));
    // The names can be compared between runs because "logs" has no subdirectories: every run
    // writes the same single digest file, ".check-digest-0-0.txt", over the earlier one.
    EXPECT_EQ(shell("tar -tzf " + quoted(dir / "bare.tar.gz") + " | sort").out,
              shell("tar -tzf " + quoted(dir / "pack.tar.gz") + " | sort").out);
}

// Turns the boxed future into a task that can be spawned. It is taken by value so that it moves
// into the coroutine's frame and lives as long as the task does.
vizuzaror_base::Task<vudo_compress::CompressResult> await_blocking(
    vizuzaror_base::BoxFuture<vudo_compress::CompressResult> blocking) {
    co_return co_await std::move(blocking);
}

TEST(DirectoryCompressWithComponent, TheBlockingFormIsReadyAtItsFirstPollOnAnyThread) {
    work_root();
    const test_support::ScratchDirectory dir;
    write_file(dir / "logs/a/one.log", "one");
    const auto packer =
        DirectoryCompressWithComponent::from_necessary_path(dir / "logs", dir / "plain");
    auto blocking = packer.generate_digest_tar_gz_path_with_file_blocking_future();
    async_test::Poller poller;
    // One poll has to be enough: the whole run takes place inside it, and no waker is needed to
    // come back for the result.
    auto polled = poller.poll(blocking);
    ASSERT_TRUE(polled.is_ready());
    auto plain = polled.take();
    ASSERT_TRUE(plain) << plain.error().detailed();
    EXPECT_EQ(plain->m_check_content_digest, reference_digests(dir / "logs"));

    // On a worker of the library's runtime, whose passes need the workers it leaves behind.
    const auto shared =
        DirectoryCompressWithComponent::from_necessary_path(dir / "logs", dir / "worker")
            .clone_compress_arc();
    // This thread waits for the outcome, so `shared` stays alive for the whole of the worker's
    // run.
    auto on_worker = vizuzaror_future_running::TaskOptimization::spawn_and_wait_blocking(
        await_blocking(shared->generate_digest_tar_gz_path_with_file_blocking_future()));
    ASSERT_TRUE(on_worker) << on_worker.error().detailed();
    // The first run has left its digest file in the tree by now. Equal digests show that such
    // files do not count towards the digest.
    EXPECT_EQ(on_worker->m_check_content_digest, plain->m_check_content_digest);
    EXPECT_EQ(shell("gzip -t " + quoted(dir / "worker.tar.gz")).status, 0);
}

TEST(CompressDigestTarGzVerifyResult, TimesAreWholeSecondsWithHalvesRoundedUp) {
    // Microseconds to seconds: 2'500'000 lies on the half and gives 3, while 2'499'999 gives 2.
    // The start of 7 instead of 0 makes sure that the difference is rounded and not the end time.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {2'500'000, 3}, {2'499'999, 2}, {0, 0}, {499'999, 0}, {500'000, 1}, {3'000'000, 3},
    };
    for (const auto& [micros, seconds] : cases)
        EXPECT_EQ(CompressDigestTarGzVerifyResult::whole_seconds(7, 7 + micros), seconds) << micros;
    // The times are unsigned, so 4 - 9 would wrap around to a huge number of seconds; an end
    // before the start counts as 0.
    EXPECT_EQ(CompressDigestTarGzVerifyResult::whole_seconds(9, 4), 0u) << "a clock read backwards";
}

TEST(DirectoryCompressWithComponent, EachFailingStepGivesItsOwnError) {
    work_root();
    const test_support::ScratchDirectory dir;
    write_file(dir / "logs/one.log", "one");
    write_file(dir / "file", "not a directory");
    // "file" is a regular file, so nothing can be created below it and the tar's path fails to
    // open.
    const auto no_tar =
        block_on(DirectoryCompressWithComponent::from_necessary_path(dir / "logs", dir / "file/x")
                     .generate_digest_tar_gz_path_with_file());
    ASSERT_FALSE(no_tar);
    EXPECT_NE(no_tar.error().compact().find(", tar file create error: "), std::string::npos)
        << no_tar.error().compact();
    EXPECT_NE(no_tar.error().compact().find(", path: " + dir / "file/x.tar"), std::string::npos);

    const auto missing = block_on(
        DirectoryCompressWithComponent::from_necessary_path(dir / "none", dir / "none-pack")
            .generate_digest_tar_gz_path_with_file());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().compact().find("path not exist: " + dir / "none"), std::string::npos);
    // A missing source ends the run before an empty tar is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "none-pack.tar"));

    // A socket lists as a file but does not open.
    const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The braces set the structure to zero, which also ends the path copied into `sun_path`. The
    // path has to be shorter than that array, 108 bytes on Linux.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = dir / "logs/s.sock";
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    // Binding is what creates the socket's entry in the directory. The entry stays after the
    // descriptor is closed.
    ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const auto unopened = tar_step(dir / "logs", dir / "socket.tar");
    ::close(socket_fd);
    ASSERT_FALSE(unopened);
    EXPECT_NE(unopened.error().compact().find(", tar file append open error: "), std::string::npos)
        << unopened.error().compact();
    // The error names the file that could not be opened, not just the archive or the source
    // directory.
    EXPECT_NE(unopened.error().compact().find("m_file_disk_path: \"" + socket_path + "\""),
              std::string::npos);
}

}  // namespace
