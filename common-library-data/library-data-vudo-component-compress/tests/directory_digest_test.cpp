// The digest pass against a Python digest written from its rules: every digest file and map
// entry, the depths that get one, what a change reaches, links that stay inside the tree and
// loops of links, and the failures that end a pass.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "support/fixture_tree.hpp"
#include "vudo_compress/directory_compress_with_component.hpp"

namespace {

using namespace compress_test;
using vudo_compress::DigestCounterArc;
using vudo_compress::DigestMap;
using vudo_compress::DigestMapArc;
using vudo_compress::DirectoryCompressWithComponent;

// What one pass leaves behind. `slots` counts all entries of the map and `digests` only those that
// were filled, so a difference between the two shows a directory that was entered but got no
// digest.
struct DigestRun {
    vizuzaror_base::CrateResult<void> outcome;
    // Relative directory path to its stored digest (absent ones left out).
    std::map<std::string, std::string> digests;
    std::size_t slots = 0;
    std::size_t counter = 0;
};

// A pass's answer can reach this thread a moment before the pool's thread that ran it lets go
// of a slot: a bounded wait for each lock, never a read through one that is still held.
template <typename Lock>
auto read_when_free(Lock& lock) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (true) {
        auto guard = lock.try_read();
        // The lock is tried before the clock is looked at, so there is at least one attempt. After
        // five seconds the empty guard is returned, and the caller has to test it before use.
        if (guard || std::chrono::steady_clock::now() >= deadline) return guard;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs the digest pass alone, with a map and counter of its own, so the counter values start at 0
// each time. The output prefix is just a required argument here: no archive is made.
DigestRun digest_pass(const std::string& source) {
    const auto packer =
        DirectoryCompressWithComponent::from_necessary_path(source, source + ".out");
    auto map = std::make_shared<vizuzaror_base::AsyncRwLock<DigestMap>>();
    auto counter = std::make_shared<std::atomic<std::size_t>>(0);
    // The members of a braced list are evaluated from left to right, so the counter is loaded
    // after `block_on` has finished the pass and not before it.
    DigestRun run{block_on(packer.recursion_check_digest(packer.source_current_std_directory_path(),
                                                         map, counter)),
                  {},
                  0,
                  counter->load()};
    auto guard = read_when_free(*map);
    // A lock that stays held is reported and the partial result returned, since ASSERT cannot be
    // used in a function with a return value.
    if (!guard) {
        ADD_FAILURE() << "the digest map stays locked after the pass";
        return run;
    }
    run.slots = (*guard)->size();
    for (const auto& [key, slot] : **guard) {
        auto digest = read_when_free(*slot);
        if (!digest) {
            ADD_FAILURE() << "the slot of \"" << key << "\" stays locked after the pass";
            continue;
        }
        // The guard is optional, and so is the digest in the slot. A directory whose pass failed
        // has an empty one and is left out, which lets tests ask with `count` whether it was
        // digested.
        if (**digest) run.digests.emplace(key, ***digest);
    }
    return run;
}

// ".check-digest-<depth>-<counter>.txt" of this run (earlier files left out): depth, counter.
std::optional<std::pair<std::size_t, std::size_t>> digest_file_numbers(const std::string& path) {
    // Static, so that the expression is built once and not for each file. ".check-digest-2-11.txt"
    // gives depth 2 and counter 11.
    static const std::regex name(R"(\.check-digest-([0-9]+)-([0-9]+)\.txt)");
    std::smatch match;
    const std::string file = std::filesystem::path(path).filename().string();
    // The fixture's own digest file is not from this run and would spoil the count of files and
    // counter values.
    if (file == kEarlierDigestFile || !std::regex_match(file, match, name)) return std::nullopt;
    return std::pair<std::size_t, std::size_t>(std::stoul(match[1]), std::stoul(match[2]));
}

std::size_t depth_of(const std::string& key) {
    // The source directory has the empty key and depth 0. Otherwise it is one more than the number
    // of slashes: "a" is 1 and "a/b/c" is 3.
    if (key.empty()) return 0;
    return static_cast<std::size_t>(std::count(key.begin(), key.end(), '/')) + 1;
}

TEST(DirectoryDigest, EveryDigestFileAndMapEntryIsThePythonDigest) {
    work_root();
    const test_support::ScratchDirectory dir;
    const std::string root = dir / "logs";
    make_rich_tree(root, dir / "outside");
    const auto outside_before = shell("cd " + quoted(dir / "outside") + " && ls -lRa").out;
    const auto expected = reference_digests(root);
    // A failed Python run comes back as an entry with this key, its message as the value.
    ASSERT_FALSE(expected.count("python failed")) << expected.at("python failed");

    const DigestRun run = digest_pass(root);
    ASSERT_TRUE(run.outcome) << run.outcome.error().detailed();
    EXPECT_EQ(run.digests, expected);
    // The two sizes differ if a slot was made for a directory and then left empty.
    EXPECT_EQ(run.slots, expected.size()) << "every slot that was made holds its digest";
    // The subdirectory passes follow the root's links: "a" goes through its link to "s".
    EXPECT_TRUE(expected.count("a/to-sibling/sub"));
    EXPECT_TRUE(expected.count("a/up/s"));
    EXPECT_FALSE(expected.count("out/o")) << "a link out of the tree is not followed";

    // One file per digested directory, in it, named for its depth and a counter value of this
    // run; the counter values are 0 to n-1 and the source directory's is the last.
    std::set<std::size_t> counters;
    std::size_t root_counter = 0;
    std::size_t found = 0;
    for (const auto& [path, content] : digest_files(root)) {
        const auto numbers = digest_file_numbers(path);
        if (!numbers) continue;
        ++found;
        counters.insert(numbers->second);
        const std::string directory = std::filesystem::path(path).parent_path().string();
        EXPECT_LE(numbers->first, 3u) << path;
        if (directory == root) {
            // The link "a/up" leads back to the root, so digest files of other keys can lie there
            // too. The one whose content is the root's digest gives the counter wanted.
            if (content == expected.at("")) root_counter = numbers->second;
        }
        // Some directory key of that depth whose path is this directory has this digest.
        bool matched = false;
        // One directory can have several keys, such as "s" at depth 1 and "a/up/s" at depth 3,
        // each with a file of its own. So depth and content must both fit, and `equivalent`
        // resolves the links in the key before comparing directories.
        for (const auto& [key, digest] : expected) {
            matched |= depth_of(key) == numbers->first && digest == content &&
                       std::filesystem::equivalent(root + "/" + key, directory);
        }
        EXPECT_TRUE(matched) << path;
    }
    EXPECT_EQ(found, expected.size());
    // With n different values and a largest one of n - 1, they must be exactly 0 to n - 1: no
    // value was given out twice or skipped.
    EXPECT_EQ(counters.size(), expected.size());
    EXPECT_EQ(*counters.rbegin(), expected.size() - 1);
    // The root's digest rests on those of its subdirectories, so it can take its counter value
    // only after all of them.
    EXPECT_EQ(root_counter, expected.size() - 1);
    EXPECT_EQ(run.counter, expected.size());
    EXPECT_EQ(read_file(root + "/" + kEarlierDigestFile), "0000");
    EXPECT_EQ(shell("cd " + quoted(dir / "outside") + " && ls -lRa").out, outside_before)
        << "nothing written out of the tree";

    // A second run gives the same digests (its files may carry other counter values).
    const DigestRun again = digest_pass(root);
    // The tree now holds the first run's digest files; equal digests show that they are left out
    // of the calculation.
    ASSERT_TRUE(again.outcome);
    EXPECT_EQ(again.digests, run.digests);
}

TEST(DirectoryDigest, OneFileWithoutSubdirectoriesAndNoneBelowDepthThree) {
    work_root();
    const test_support::ScratchDirectory dir;
    write_file(dir / "flat/one.log", "one");
    const DigestRun flat = digest_pass(dir / "flat");
    ASSERT_TRUE(flat.outcome);
    EXPECT_EQ(flat.digests, reference_digests(dir / "flat"));
    EXPECT_EQ(flat.digests.size(), 1u);
    // With a single directory both numbers are known beforehand: depth 0 and the first counter
    // value, 0.
    EXPECT_EQ(read_file(dir / "flat/.check-digest-0-0.txt"), flat.digests.at(""));

    write_file(dir / "deep/1/2/3/4/5/leaf.log", "leaf");
    const DigestRun deep = digest_pass(dir / "deep");
    ASSERT_TRUE(deep.outcome);
    EXPECT_EQ(deep.digests, reference_digests(dir / "deep"));
    // The depths 0 to 3: "deep", "1", "1/2" and "1/2/3". The directories "4" and "5" get neither
    // an entry nor a file.
    EXPECT_EQ(deep.digests.size(), 4u);
    std::set<std::string> directories;
    for (const auto& [path, content] : digest_files(dir / "deep"))
        directories.insert(std::filesystem::path(path).parent_path().string());
    EXPECT_EQ(directories, (std::set<std::string>{dir / "deep", dir / "deep/1", dir / "deep/1/2",
                                                  dir / "deep/1/2/3"}));
}

TEST(DirectoryDigest, ADigestFileIsNeverWrittenThroughALinkInItsPlace) {
    work_root();
    const test_support::ScratchDirectory dir;
    write_file(dir / "flat/one.log", "one");
    write_file(dir / "victim.txt", "untouched");
    // The pass over a flat directory will want just this name, so the link lies exactly where its
    // file goes. Opening it in the ordinary way would follow the link and overwrite "victim.txt".
    make_link("../victim.txt", dir / "flat/.check-digest-0-0.txt");
    const DigestRun run = digest_pass(dir / "flat");
    ASSERT_FALSE(run.outcome);
    EXPECT_NE(run.outcome.error().compact().find(", new_file_result error: "), std::string::npos)
        << run.outcome.error().compact();
    EXPECT_EQ(read_file(dir / "victim.txt"), "untouched");
}

TEST(DirectoryDigest, RenamingEditingOrRelinkingChangesEveryAncestorAndNothingElse) {
    work_root();
    const test_support::ScratchDirectory dir;
    const std::string root = dir / "logs";
    write_file(root + "/a/b/c/f.log", "f");
    write_file(root + "/s/other.log", "other");
    make_link("t1", root + "/a/b/c/l");
    // All directories from the root down to the one that is changed. "s" lies beside them and must
    // keep its digest.
    const std::vector<std::string> ancestors = {"", "a", "a/b", "a/b/c"};
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on one another and must stay in this order: "edit" writes to "g.log",
    // which exists only after "rename". Each is made in "a/b/c", the deepest level that has a
    // digest.
    const Change changes[] = {
        {"rename", [&] { std::filesystem::rename(root + "/a/b/c/f.log", root + "/a/b/c/g.log"); }},
        {"edit", [&] { write_file(root + "/a/b/c/g.log", "g"); }},
        {"relink",
         [&] {
             std::filesystem::remove(root + "/a/b/c/l");
             make_link("t2", root + "/a/b/c/l");
         }},
        {"empty directory", [&] { std::filesystem::create_directories(root + "/a/b/c/new"); }},
    };
    DigestRun before = digest_pass(root);
    ASSERT_TRUE(before.outcome);
    for (const Change& change : changes) {
        change.apply();
        const DigestRun after = digest_pass(root);
        ASSERT_TRUE(after.outcome) << change.what;
        EXPECT_EQ(after.digests, reference_digests(root)) << change.what;
        for (const std::string& key : ancestors)
            EXPECT_NE(after.digests.at(key), before.digests.at(key)) << change.what << " " << key;
        EXPECT_EQ(after.digests.at("s"), before.digests.at("s")) << change.what;
        // The next change is measured against this state, so each has to alter the digests on its
        // own account.
        before = after;
    }
}

TEST(DirectoryDigest, ALinkIntoASiblingCountsForTheSubdirectoryAsForTheRoot) {
    work_root();
    const test_support::ScratchDirectory dir;
    const std::string root = dir / "logs";
    write_file(root + "/b/inner/file.log", "first");
    // The target counts from the link's own directory: "../b" in "a" is "b" below the root.
    // "b/inner" can thus be reached as "a/l/inner" as well.
    make_link("../b", root + "/a/l");
    const DigestRun before = digest_pass(root);
    ASSERT_TRUE(before.outcome);
    EXPECT_TRUE(before.digests.count("a/l/inner"));
    write_file(root + "/b/inner/file.log", "second");
    const DigestRun after = digest_pass(root);
    ASSERT_TRUE(after.outcome);
    EXPECT_EQ(after.digests, reference_digests(root));
    // The edit is made in "b" only, yet "a" must change with it, because its digest takes in what
    // lies behind the link.
    for (const char* key : {"", "a", "a/l/inner", "b", "b/inner"})
        EXPECT_NE(after.digests.at(key), before.digests.at(key)) << key;
}

TEST(DirectoryDigest, APipeWithoutDataFailsThePassInsteadOfWaitingForIt) {
    work_root();
    const test_support::ScratchDirectory dir;
    const std::string root = dir / "logs";
    write_file(root + "/a/plain.log", "plain");
    ASSERT_EQ(::mkfifo((root + "/a/idle-pipe").c_str(), 0644), 0);
    // A pipe that nobody writes to reads as empty.
    const DigestRun idle = digest_pass(root);
    ASSERT_TRUE(idle.outcome) << idle.outcome.error().detailed();
    EXPECT_EQ(idle.digests, reference_digests(root));

    // One held open by a writer that sends nothing cannot be read: the pass of every directory
    // above it fails and writes no digest file.
    ASSERT_EQ(::mkfifo((root + "/a/held-pipe").c_str(), 0644), 0);
    // On Linux a pipe opened with O_RDWR does not wait for another end, and it counts as a writer.
    // A reader then finds no data but no end of file either, which is what sets it apart from the
    // idle pipe.
    const int writer = ::open((root + "/a/held-pipe").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // The earlier pass succeeded and wrote its digest files. They are removed so that the check
    // for none at the end speaks of the failing pass alone.
    for (const auto& [path, content] : digest_files(root)) std::filesystem::remove(path);
    const DigestRun held = digest_pass(root);
    ::close(writer);
    ASSERT_FALSE(held.outcome);
    EXPECT_NE(held.outcome.error().compact().find(", read error: Os {"), std::string::npos)
        << held.outcome.error().compact();
    // The pipe lies in "a", so "a" fails, and the root fails with it since it needs the digest of
    // "a".
    EXPECT_FALSE(held.digests.count(""));
    EXPECT_FALSE(held.digests.count("a"));
    EXPECT_TRUE(digest_files(root).empty());
}

TEST(DirectoryDigest, RelativePathsAndDepths) {
    work_root();
    // The C++ literal holds one backslash, which is taken as a separator and turned into "/".
    const auto packer = DirectoryCompressWithComponent::from_necessary_path("/tmp\\logs", "/o");
    EXPECT_EQ(packer.source_current_std_directory_path(), "/tmp/logs");
    // The source itself gives the empty path, and so does a path elsewhere. Doubled separators,
    // backslashes and a trailing space are evened out before the comparison.
    const std::pair<const char*, const char*> paths[] = {
        {"/tmp/logs", ""},           {"/tmp/logs/a/b", "a/b"},
        {"/tmp/logs//a\\b ", "a/b"}, {"/tmp/logs-other/x", "-other/x"},
        {"/elsewhere/x", ""},
    };
    for (const auto& [path, relative] : paths)
        EXPECT_EQ(packer.relative_prefix_path_strip(path).value(), relative) << path;
    // This one keeps the trailing space, unlike the strip above: "note " is a valid file name, and
    // the archive has to carry it unchanged.
    EXPECT_EQ(packer.relative_entry_path("/tmp/logs/note "), "note ");
    // Components that are empty or blank do not count, so "a//b" and "a/ /b" both have depth 2 and
    // " " has the root's depth of 0.
    const std::pair<const char*, std::size_t> depths[] = {
        {"", 0}, {"a", 1}, {"a/b/c/d", 4}, {"a//b", 2}, {"a/ /b", 2}, {" ", 0},
    };
    for (const auto& [relative, depth] : depths)
        EXPECT_EQ(DirectoryCompressWithComponent::relative_depth(relative), depth) << relative;
    EXPECT_EQ(DirectoryCompressWithComponent::digest_file_name(0, 5), ".check-digest-0-5.txt");
}

}  // namespace
