// The packer and the extractor that run the system archiver: the command packer's one gzip
// layer, extraction of the component packer's archives and of hostile ones written by Python's
// tarfile, and what a failing, a missing or a talkative bsdtar gives.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixture_tree.hpp"
#include "support/tar_listing.hpp"
#include "vudo_compress/directory_compress_with_command.hpp"
#include "vudo_compress/directory_compress_with_component.hpp"
#include "vudo_compress/directory_decompress_with_command.hpp"

namespace {

using namespace compress_test;
using vudo_compress::DirectoryCompressWithCommand;
using vudo_compress::DirectoryCompressWithComponent;
using vudo_compress::DirectoryDecompressWithCommand;

// Blocks until the extraction is over, so the local extractor outlives the future that works with
// it.
vizuzaror_base::CrateResult<void> extract(const std::string& archive, const std::string& target) {
    const auto extractor = DirectoryDecompressWithCommand::from_file_content(archive);
    return block_on(extractor.decompress_to_directory(target));
}

// Puts the directory in front of the search path for the life of the object.
class SearchPathFront {
  public:
    // With alone set, the old search path is left out entirely, so no installed bsdtar can be
    // found. The old value is read before it is replaced; an unset PATH is saved as empty text.
    explicit SearchPathFront(const std::string& directory, bool alone = false)
        : saved_(vizuzaror_base::CrossedEnv::get_env("PATH").value_or("")) {
        vizuzaror_base::CrossedEnv::set_env("PATH", alone ? directory : directory + ":" + saved_);
    }
    ~SearchPathFront() { vizuzaror_base::CrossedEnv::set_env("PATH", saved_); }
    // A copy would put the old search path back a second time, at the end of its own life.
    SearchPathFront(const SearchPathFront&) = delete;
    SearchPathFront& operator=(const SearchPathFront&) = delete;

  private:
    std::string saved_;
};

// A stand-in "bsdtar" that records its arguments and working directory, writes the texts on its
// streams and exits with the status.
void fake_bsdtar(const std::string& directory, const std::string& out, const std::string& err,
                 int status) {
    // The record goes to the file named by FAKE_BSDTAR_CALL, so a test must set that variable
    // before the run. It holds the working directory, the number of arguments and then each
    // argument on its own line; the number shows whether an argument was split.
    write_file(directory + "/bsdtar",
               "#!/bin/sh\n"
               "printf '%s\\n' \"$PWD\" \"$#\" \"$@\" > \"$FAKE_BSDTAR_CALL\"\n"
               "printf '%s' " +
                   quoted(out) +
                   "\n"
                   "printf '%s' " +
                   quoted(err) +
                   " >&2\n"
                   "exit " +
                   std::to_string(status) + "\n");
    // Without the execute permission the script could not be run as a command.
    std::filesystem::permissions(directory + "/bsdtar", std::filesystem::perms::owner_all);
}

// Packs a small tree with the real bsdtar, then reads the archive back with tar and with the
// listing helper.
TEST(DirectoryCompressWithCommand, ItsArchiveIsOneGzipLayerOfEverythingBsdtarFinds) {
    work_root();
    const test_support::ScratchDirectory dir;
    write_file(dir / "logs/a/one.log", "one");
    // bsdtar gets the directory's name and no list of exclusions, so this file has to appear in
    // the archive.
    write_file(dir / "logs/.DS_Store", "clutter");
    make_link("../logs/a", dir / "logs/link");
    const auto result = block_on(
        DirectoryCompressWithCommand::from_necessary_path(dir / "logs", dir / "out/command")
            .generate_digest_tar_gz_path_with_file());
    ASSERT_TRUE(result) << result.error().detailed();
    EXPECT_EQ(result->m_check_content_digest, reference_digests(dir / "logs"));
    const CommandRun listed = shell("tar -tzf " + quoted(result->m_disk_tar_gz_file_path));
    ASSERT_EQ(listed.status, 0) << listed.out;
    // The line break in each name ties the match to the end of a listed line, so "logs/a/" is not
    // satisfied by "logs/a/one.log". In the digest files' names the depth comes before the
    // counter: "a" finishes first as 1-0, the source directory second as 0-1.
    for (const char* name :
         {"logs/\n", "logs/a/\n", "logs/a/one.log\n", "logs/.DS_Store\n", "logs/link\n",
          "logs/.check-digest-0-1.txt\n", "logs/a/.check-digest-1-0.txt\n"}) {
        EXPECT_NE(listed.out.find(name), std::string::npos) << name << listed.out;
    }
    const auto members = tar_members(result->m_disk_tar_gz_file_path);
    const auto link = std::find_if(members.begin(), members.end(),
                                   [](const TarMember& m) { return m.name == "logs/link"; });
    ASSERT_NE(link, members.end());
    // The link must be stored as a link with its text unchanged, not replaced by the directory it
    // points to.
    EXPECT_EQ(link->type, 'l');
    EXPECT_EQ(link->link, "../logs/a");
}

TEST(DirectoryCompressWithCommand, AFailingArchiverFailsTheRunAndMakesNoArchive) {
    work_root();
    const test_support::ScratchDirectory dir;
    write_file(dir / "logs/one.log", "one");
    std::filesystem::create_directories(dir / "bin");
    fake_bsdtar(dir / "bin", "", "no", 2);
    vizuzaror_base::CrossedEnv::set_env("FAKE_BSDTAR_CALL", dir / "call.txt");
    const SearchPathFront front(dir / "bin");
    const auto result =
        block_on(DirectoryCompressWithCommand::from_necessary_path(dir / "logs", dir / "pack")
                     .generate_digest_tar_gz_path_with_file());
    ASSERT_FALSE(result);
    // The archiver is started in the parent directory with only the last name as its argument,
    // which makes the archive's entries begin with "logs/".
    EXPECT_NE(result.error().compact().find(", command exit: exit status: 2, arg: logs, "
                                            "current directory: " +
                                            dir.path()),
              std::string::npos)
        << result.error().compact();
    EXPECT_FALSE(std::filesystem::exists(dir / "pack.tar.gz"));
    // Three arguments are expected after the working directory: the option, the tar path and the
    // directory's name. The slash operator binds tighter than +, so the path is joined before the
    // texts are.
    EXPECT_EQ(read_file(dir / "call.txt"),
              dir.path() + "\n3\n-cf\n" + dir / "pack.tar" + "\nlogs\n");
}

// Packs with the component packer and unpacks with the command extractor, so the two must agree on
// the archive format.
TEST(DirectoryDecompressWithCommand, AComponentArchiveExtractsToOneSubdirectory) {
    work_root();
    const test_support::ScratchDirectory dir;
    make_rich_tree(dir / "logs", dir / "outside");
    const auto packed =
        block_on(DirectoryCompressWithComponent::from_necessary_path(dir / "logs", dir / "pack")
                     .generate_digest_tar_gz_path_with_file());
    ASSERT_TRUE(packed) << packed.error().detailed();
    // Neither "new" nor "new/target" exists yet; the extractor has to create both.
    const auto extracted = extract(packed->m_disk_tar_gz_file_path, dir / "new/target");
    ASSERT_TRUE(extracted) << extracted.error().detailed();
    std::vector<std::string> top;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "new/target"))
        top.push_back(entry.path().filename().string());
    // Nothing but the packed directory may lie at the top of the target, so an extraction does not
    // scatter files there.
    EXPECT_EQ(top, std::vector<std::string>{"logs"});
    EXPECT_EQ(read_file(dir / "new/target/logs/a/b/c/d/e/five.log"), "five\n");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "new/target/logs/a/up"), "..");

    // A relative archive path is taken against the target directory.
    std::filesystem::create_directories(dir / "rel");
    std::filesystem::copy_file(packed->m_disk_tar_gz_file_path, dir / "rel/pack.tar.gz");
    // The bare name matches the copy in "rel" only when it is looked up from the target directory,
    // so success shows where the extractor runs.
    ASSERT_TRUE(extract("pack.tar.gz", dir / "rel"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "rel/logs/top.log"));
}

TEST(DirectoryDecompressWithCommand, HostileArchivesLeaveEverythingOutsideTheTargetUntouched) {
    work_root();
    const test_support::ScratchDirectory dir;
    const std::string outside = dir / "outside";
    write_file(outside + "/victim.txt", "untouched");
    // Records the details of everything below the outside directory and the names directly in the
    // scratch directory. The same command runs again at the end, so whatever the test creates in
    // between must be removed first.
    const std::string listing = "ls -lRA " + quoted(outside) + "; ls -A " + quoted(dir.path());
    const std::string before = shell(listing).out;
    // Each archive tries one way out of the target: an absolute name, "..", and a file written
    // through a link to the outside directory that an earlier entry of the same archive made.
    const std::string script = R"(
import io, sys, tarfile
out, outside = sys.argv[1], sys.argv[2]
def member(name, data=b"evil"):
    info = tarfile.TarInfo(name)
    info.size = len(data)
    return info, io.BytesIO(data)
def archive(path, members):
    with tarfile.open(path, "w:gz", format=tarfile.GNU_FORMAT) as t:
        for info, data in members:
            t.addfile(info, data)
link = tarfile.TarInfo("through")
link.type = tarfile.SYMTYPE
link.linkname = outside
archive(out + "/absolute.tar.gz", [member(outside + "/victim.txt"), member(outside + "/new.txt")])
archive(out + "/dots.tar.gz", [member("../outside/victim.txt"), member("a/../../outside/new.txt")])
archive(out + "/link.tar.gz", [(link, None), member("through/victim.txt"),
                               member("through/new.txt")])
)";
    write_file(dir / "hostile.py", script);
    std::filesystem::create_directories(dir / "archives");
    const CommandRun written = shell("python3 " + quoted(dir / "hostile.py") + " " +
                                     quoted(dir / "archives") + " " + quoted(outside));
    ASSERT_EQ(written.status, 0) << written.out;
    for (const char* name : {"absolute", "dots", "link"}) {
        // Each target lies beside the outside directory, so the names with ".." in the second
        // archive point exactly at it.
        const std::string target = dir / (std::string("target-") + name);
        const auto extracted = extract(dir / ("archives/" + std::string(name) + ".tar.gz"), target);
        EXPECT_EQ(read_file(outside + "/victim.txt"), "untouched") << name;
        EXPECT_FALSE(std::filesystem::exists(outside + "/new.txt")) << name;
        // Both outcomes are accepted: the archiver may refuse an entry and exit with 1, or extract
        // it inside the target. What counts is the two checks above, made in either case.
        if (!extracted) {
            EXPECT_NE(extracted.error().compact().find(", command exit: exit status: 1"),
                      std::string::npos)
                << extracted.error().compact();
        }
        // remove_all deletes a link itself without following it, so the outside directory stays as
        // it is even after the archive with the link.
        std::filesystem::remove_all(target);
    }
    // bsdtar keeps an absolute name inside the target, without its leading "/".
    ASSERT_TRUE(extract(dir / "archives/absolute.tar.gz", dir / "kept"));
    // outside begins with "/", so appending it to the target's path names the file where the
    // stripped absolute name must end up.
    EXPECT_EQ(read_file(dir / "kept" + outside + "/victim.txt"), "evil");
    std::filesystem::remove_all(dir / "kept");
    std::filesystem::remove_all(dir / "archives");
    std::filesystem::remove(dir / "hostile.py");
    // Also catches stray names next to the targets, which the two checks in the loop do not look
    // for.
    EXPECT_EQ(shell(listing).out, before);
}

TEST(DirectoryDecompressWithCommand, FailingMissingAndTalkativeArchiversGiveTheirTexts) {
    work_root();
    const test_support::ScratchDirectory dir;
    const auto previous = std::filesystem::current_path();
    // The relative target below is resolved from the process's working directory, so the scratch
    // directory is made current and the previous one restored afterwards.
    std::filesystem::current_path(dir.path());
    const auto failed = extract(dir / "none.tar.gz", "relative/target");
    ASSERT_FALSE(failed);
    // The message repeats the target as the caller gave it, still relative.
    EXPECT_NE(
        failed.error().compact().find(", command exit: exit status: 1, tar file path: " +
                                      dir / "none.tar.gz" + ", current directory: relative/target"),
        std::string::npos)
        << failed.error().compact();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "relative/target")) << "made before bsdtar";
    std::filesystem::current_path(previous);

    std::filesystem::create_directories(dir / "empty-bin");
    {
        // The only search directory is empty, so starting bsdtar fails with NotFound. The block
        // ends the object's life and brings the old search path back before the next part.
        const SearchPathFront alone(dir / "empty-bin", true);
        const auto missing = extract(dir / "x.tar.gz", dir / "t");
        ASSERT_FALSE(missing);
        EXPECT_NE(missing.error().compact().find("kind: NotFound"), std::string::npos)
            << missing.error().compact();
        // The closing bracket is written into the joined name so that the check covers the very
        // end of the message.
        EXPECT_TRUE(missing.error().compact().ends_with(", " + dir / "x.tar.gz]"))
            << missing.error().compact();
    }

    vizuzaror_base::CrossedEnv::set_env("FAKE_BSDTAR_CALL", dir / "call.txt");
    std::filesystem::create_directories(dir / "bin");
    const SearchPathFront front(dir / "bin");
    struct Case {
        const char* out;
        const char* err;
        bool succeeds;
    };
    const Case cases[] = {
        {"x: Damaged tar archive\n", "", false},
        {"", "x: Damaged tar archive\n", true},
        {"all well\n", "", true},
    };
    for (const Case& c : cases) {
        fake_bsdtar(dir / "bin", c.out, c.err, 0);
        const auto run = extract("in.tar.gz", dir / "talk");
        EXPECT_EQ(run.has_value(), c.succeeds) << c.out << c.err;
        if (!run) {
            EXPECT_NE(run.error().compact().find(", tar archive damaged, tar file path: "
                                                 "in.tar.gz, current directory: " +
                                                 dir / "talk"),
                      std::string::npos)
                << run.error().compact();
        }
        // The script overwrites its record on each call, so this is the current round's: the
        // target as working directory, two arguments, and the archive's name as it was given.
        EXPECT_EQ(read_file(dir / "call.txt"), dir / "talk" + "\n2\n-zxf\nin.tar.gz\n");
    }
}

}  // namespace
