// The directory walk against GNU find on link-free trees, and on fixtures of symbolic links.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"

using namespace vizuzaror_base;
using test_support::ScratchDirectory;
using test_support::write_text;
using Kind = FileEnumTypeCrossed;

namespace {

const FileFilterClosure kAll = [](const FileTypeWithPath&) { return CrateResult<bool>(true); };

std::vector<std::string> find_sorted(const std::string& root, const std::string& tests) {
    const std::string out = test_support::run_command("find -L '" + root + "' " + tests +
                                                      " -print0 | LC_ALL=C sort -z");
    std::vector<std::string> paths;
    for (std::size_t start = 0, end; (end = out.find('\0', start)) != std::string::npos;
         start = end + 1)
        paths.push_back(out.substr(start, end - start));
    return paths;
}

std::vector<std::string> paths_of(const std::vector<FileTypeWithPath>& entries,
                                  bool (*keep)(const Kind&)) {
    std::set<std::string> set;
    for (const auto& e : entries)
        if (keep(e.m_file_enum_type)) set.insert(e.m_file_disk_path);
    return {set.begin(), set.end()};
}

std::map<std::string, Kind> kinds_of(const std::vector<FileTypeWithPath>& entries) {
    std::map<std::string, Kind> out;
    for (const auto& e : entries) out.emplace(e.m_file_disk_path, e.m_file_enum_type);
    return out;
}

// A tree without links: hidden and visible names, blanks, a line feed, non-Latin letters, a
// name of one blank, an empty directory, a named pipe and some depth.
void make_link_free_tree(const std::string& root) {
    for (const char* d : {"a", "a/b", "a/b/c", ".cache", ".cache/x", "empty", "sp ace",
                          "\xC3\xBC\xC3\xB1", " ", "deep/1/2/3/4/5/6/7"}) {
        std::filesystem::create_directories(root + "/" + d);
    }
    for (const char* f : {"top.txt", ".env", "a/one", "a/b/two", "a/b/c/.three", ".cache/x/four",
                          "sp ace/fi le", "\xC3\xBC\xC3\xB1/\xE6\x97\xA5", " /blank-dir-file", "  ",
                          "new\nline", "deep/1/2/3/4/5/6/7/leaf"}) {
        write_text(root + "/" + f, f);
    }
    ::mkfifo((root + "/a/pipe").c_str(), 0644);
}

}  // namespace

TEST(FileSetWalk, MatchesFindOnLinkFreeTrees) {
    const ScratchDirectory dir;
    const std::string root = dir / "tree";
    make_link_free_tree(root);
    const auto entries = FileOperatorNative::mut_file_set_sync_extended(root, kAll).value();

    EXPECT_EQ(paths_of(entries, [](const Kind&) { return true; }), find_sorted(root, ""));
    EXPECT_EQ(paths_of(entries, [](const Kind& k) { return k.is_dir(); }),
              find_sorted(root, "-type d"));
    EXPECT_EQ(paths_of(entries, [](const Kind& k) { return k.is_file(); }),
              find_sorted(root, "! -type d"));
    EXPECT_EQ(entries.size(), find_sorted(root, "").size()) << "every path once";

    const auto visible = FileOperatorNative::sorted_file_sync_set(root).value();
    EXPECT_EQ(std::vector<std::string>(visible.begin(), visible.end()),
              find_sorted(root, "! -type d ! -name '.*'"));
    EXPECT_TRUE(visible.count(root + "/.cache/x/four")) << "hidden directories are walked";
    EXPECT_FALSE(visible.count(root + "/.env"));
    EXPECT_TRUE(visible.count(root + "/ /blank-dir-file")) << "a blank name is a name";
}

TEST(FileSetWalk, IsPreOrderAndTheFilterNeverStopsTheDescent) {
    const ScratchDirectory dir;
    std::filesystem::create_directories(dir / "r/d/e");
    write_text(dir / "r/d/e/f", "");
    std::vector<std::string> offered;
    const auto files = FileOperatorNative::mut_file_set_sync_extended(
                           dir / "r",
                           [&](const FileTypeWithPath& e) -> CrateResult<bool> {
                               offered.push_back(e.m_file_disk_path);
                               return e.m_file_enum_type.is_file();
                           })
                           .value();
    EXPECT_EQ(offered,
              (std::vector<std::string>{dir / "r", dir / "r/d", dir / "r/d/e", dir / "r/d/e/f"}));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], (FileTypeWithPath{Kind::File{}, dir / "r/d/e/f"}));

    // A start path that is a file lists itself; an empty directory lists nothing.
    EXPECT_EQ(FileOperatorNative::sorted_file_sync_set(dir / "r/d/e/f").value(),
              std::set<std::string>{dir / "r/d/e/f"});
    std::filesystem::create_directories(dir / "empty");
    EXPECT_TRUE(FileOperatorNative::sorted_file_sync_set(dir / "empty").value().empty());
}

TEST(FileSetWalk, FailuresEndTheWholeWalk) {
    const ScratchDirectory dir;
    const auto missing = FileOperatorNative::sorted_file_sync_set(dir / "missing");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().compact().ends_with(", path not exist: " + dir / "missing" + "]"));
    EXPECT_NE(missing.error().compact().find("file_set.cpp:"), std::string::npos);

    std::filesystem::create_directories(dir / "t/sub");
    write_text(dir / "t/sub/stop", "");
    const auto stopped = FileOperatorNative::mut_file_set_sync_extended(
        dir / "t", [](const FileTypeWithPath& e) -> CrateResult<bool> {
            if (e.m_file_disk_path.ends_with("stop"))
                return std::unexpected(CrateError::from_str("no"));
            return true;
        });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), CrateError::from_str("no")) << "passed up unchanged";
}

TEST(FileSetWalk, NamesThatAreNotUtf8AndEntriesRemovedDuringTheWalkAreNoFailures) {
    const ScratchDirectory dir;
    const std::string root = dir / "tree";
    // Latin-1 names of a directory, of a file in it and of a link to it, beside plain ones.
    std::filesystem::create_directories(root + "/caf\xE9/sub");
    write_text(root + "/caf\xE9/na\xEFve.txt", "latin-1");
    write_text(root + "/caf\xE9/sub/\xFF", "ff");
    ASSERT_EQ(::symlink("caf\xE9", (root + "/link-\xE0").c_str()), 0);
    write_text(root + "/plain", "p");
    // Siblings that the filter removes when it sees the first entry of their directory, after
    // the directory was read: a file and a directory with content.
    std::filesystem::create_directories(root + "/gone/dir/deeper");
    for (const char* f : {"gone/a", "gone/b", "gone/c", "gone/dir/deeper/x"})
        write_text(root + "/" + f, f);
    bool removed = false;
    const auto entries = FileOperatorNative::mut_file_set_sync_extended(
        root, [&](const FileTypeWithPath& e) -> CrateResult<bool> {
            const std::string parent = e.m_file_disk_path.substr(0, e.m_file_disk_path.rfind('/'));
            if (!removed && parent == root + "/gone") {
                removed = true;
                for (const char* name : {"a", "b", "c", "dir"})
                    if (e.m_file_disk_path != parent + "/" + name)
                        std::filesystem::remove_all(parent + "/" + name);
            }
            return true;
        });
    ASSERT_TRUE(entries) << entries.error().detailed();
    ASSERT_TRUE(removed);
    // What the walk gave is what is there after it, byte for byte.
    EXPECT_EQ(paths_of(*entries, [](const Kind&) { return true; }), find_sorted(root, ""));
    EXPECT_EQ(kinds_of(*entries).at(root + "/link-\xE0"), Kind(Kind::LinkDirectory{"caf\xE9"}));
    EXPECT_EQ(kinds_of(*entries).at(root + "/caf\xE9/sub/\xFF"), Kind(Kind::File{}));

    const auto visible = FileOperatorNative::sorted_file_sync_set(root);
    ASSERT_TRUE(visible) << visible.error().detailed();
    EXPECT_EQ(std::vector<std::string>(visible->begin(), visible->end()),
              find_sorted(root, "! -type d ! -name '.*'"));
    EXPECT_TRUE(visible->count(root + "/link-\xE0/na\xEFve.txt"));

    // A failure that names such a path shows it in a lossy form.
    const auto missing = FileOperatorNative::sorted_file_sync_set(dir / "no\xE9");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().compact().ends_with(", path not exist: " + dir / "no\xEF\xBF\xBD]"))
        << missing.error().compact();
}

TEST(FileSetWalk, AnUnreadableDirectoryFailsWithReadDirError) {
    const ScratchDirectory dir;
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directories(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0700);
    // Checked by an unprivileged child, since the owner (often root here) may read anything.
    const int status = test_support::in_child_process([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
        const auto walked = FileOperatorNative::sorted_file_sync_set(dir.path());
        if (walked) return 4;
        const std::string text = walked.error().compact();
        return text.find(", read_dir error: Os {\n    code: 13,\n    kind: PermissionDenied") !=
                       std::string::npos
                   ? 0
                   : 5;
    });
    EXPECT_EQ(status, 0);
}

TEST(FileSetWalk, LinksNeverFailOrLoopTheWalkAndStayInsideTheRoot) {
    const ScratchDirectory dir;
    const std::string root = dir / "root";
    std::filesystem::create_directories(root + "/a");
    std::filesystem::create_directories(root + "/x");
    std::filesystem::create_directories(root + "/y");
    std::filesystem::create_directories(dir / "outside/secret");
    write_text(root + "/a/file1", "");
    write_text(dir / "outside/secret/s", "");
    auto link = [](const std::string& target, const std::string& at) {
        ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
    };
    link("missing-target", root + "/dangling");
    link("self", root + "/self");
    link("..", root + "/a/up");
    link(root, root + "/a/upabs");
    link(dir / "outside", root + "/out");
    link("../outside", root + "/out-relative");
    link("a", root + "/in");
    link("a/file1", root + "/filelink");
    link("../y", root + "/x/ly");
    link("../x", root + "/y/lx");

    const auto walked = FileOperatorNative::mut_file_set_sync_extended(root, kAll);
    ASSERT_TRUE(walked) << walked.error().detailed();
    const auto kinds = kinds_of(*walked);
    EXPECT_EQ(walked->size(), kinds.size()) << "no path twice";

    EXPECT_EQ(kinds.at(root + "/dangling"), Kind(Kind::LinkFile{"missing-target"}));
    EXPECT_EQ(kinds.at(root + "/self"), Kind(Kind::LinkFile{"self"}));
    EXPECT_EQ(kinds.at(root + "/filelink"), Kind(Kind::LinkFile{"a/file1"}));
    EXPECT_EQ(kinds.at(root + "/a/up"), Kind(Kind::LinkDirectory{".."}));
    EXPECT_EQ(kinds.at(root + "/a/upabs"), Kind(Kind::LinkDirectory{root}));
    EXPECT_EQ(kinds.at(root + "/out"), Kind(Kind::LinkDirectory{dir / "outside"}));
    EXPECT_EQ(kinds.at(root + "/in"), Kind(Kind::LinkDirectory{"a"}));
    // A link into the tree is walked through its own name; links back up are not entered.
    EXPECT_TRUE(kinds.count(root + "/in/file1"));
    EXPECT_TRUE(kinds.count(root + "/in/up"));
    EXPECT_TRUE(kinds.count(root + "/x/ly/lx"));
    EXPECT_TRUE(kinds.count(root + "/y/lx/ly"));
    for (const auto& [path, kind] : kinds) {
        EXPECT_EQ(path.find("/up/"), std::string::npos) << path;
        EXPECT_EQ(path.find("/upabs/"), std::string::npos) << path;
        EXPECT_EQ(path.find("/out"), path.rfind("/out")) << path;
        EXPECT_FALSE(path.starts_with(root + "/out/") || path.starts_with(root + "/out-relative/"))
            << path;
        EXPECT_EQ(path.find("/ly/lx/"), std::string::npos) << path;
    }

    const auto visible = FileOperatorNative::sorted_file_sync_set(root).value();
    EXPECT_EQ(visible, (std::set<std::string>{root + "/a/file1", root + "/in/file1"}));

    // Not following links: a link to a directory is listed and not entered.
    const auto unfollowed =
        kinds_of(FileOperatorNative::mut_file_set_sync_extended(root, kAll, false).value());
    EXPECT_EQ(unfollowed.at(root + "/in"), Kind(Kind::LinkDirectory{"a"}));
    EXPECT_FALSE(unfollowed.count(root + "/in/file1"));

    // A start path that is itself a link to a directory is entered.
    link(root, dir / "root-link");
    const auto through = FileOperatorNative::sorted_file_sync_set(dir / "root-link").value();
    EXPECT_EQ(through,
              (std::set<std::string>{dir / "root-link/a/file1", dir / "root-link/in/file1"}));
}

TEST(FileSetWalk, ASubdirectoryWalkFollowsTheLinksItsContainmentRootHolds) {
    const ScratchDirectory dir;
    const std::string root = dir / "root";
    std::filesystem::create_directories(root + "/a");
    std::filesystem::create_directories(root + "/b");
    write_text(root + "/b/file", "");
    std::filesystem::create_directories(dir / "outside");
    write_text(dir / "outside/secret", "");
    ASSERT_EQ(::symlink("../b", (root + "/a/to-b").c_str()), 0);
    ASSERT_EQ(::symlink("../../outside", (root + "/a/out").c_str()), 0);
    ASSERT_EQ(::symlink("..", (root + "/a/up").c_str()), 0);

    // On its own, "a" holds neither link's target.
    const auto alone =
        kinds_of(FileOperatorNative::mut_file_set_sync_extended(root + "/a", kAll).value());
    EXPECT_FALSE(alone.count(root + "/a/to-b/file"));
    EXPECT_FALSE(alone.count(root + "/a/up/b"));
    // Within its root, the link to the sibling and the one up to the root are followed; the one
    // out of the root is not, and the way back down into "a" ends the loop.
    const auto within = kinds_of(
        FileOperatorNative::mut_file_set_sync_extended(root + "/a", kAll, true, root).value());
    EXPECT_EQ(within.at(root + "/a/to-b/file"), Kind(Kind::File{}));
    EXPECT_EQ(within.at(root + "/a/up/b/file"), Kind(Kind::File{}));
    EXPECT_EQ(within.at(root + "/a/up/a"), Kind(Kind::Directory{}));
    EXPECT_FALSE(within.count(root + "/a/up/a/to-b"));
    EXPECT_EQ(within.at(root + "/a/out"), Kind(Kind::LinkDirectory{"../../outside"}));
    for (const auto& [path, kind] : within)
        EXPECT_EQ(path.find("/out/"), std::string::npos) << path;
}

TEST(FileSetWalk, TheTransformChangesEntriesButNotTheDescent) {
    const ScratchDirectory dir;
    std::filesystem::create_directories(dir / "t/d");
    write_text(dir / "t/d/f", "");
    using Yield = FileTypeWithPath;
    auto transform = std::make_shared<const ExtendedMetaNative::TransformClosure<Yield>>(
        [](FileTypeWithPath e) -> CrateResult<Yield> {
            e.m_file_disk_path = "moved:" + e.m_file_disk_path;
            return e;
        });
    auto recursion = std::make_shared<ExtendedMetaNative::RecursionClosure<Yield>>();
    *recursion = [transform,
                  self = std::weak_ptr<const ExtendedMetaNative::RecursionClosure<Yield>>(
                      recursion)](ExtendedMetaNative r) {
        return ExtendedMetaNative::mut_file_set_extended_generic<Yield>(std::move(r), transform,
                                                                        self.lock());
    };
    ExtendedMetaNative request;
    request.m_current_path = dir / "t";
    request.m_filter_closure = std::make_shared<const FileFilterClosure>(kAll);
    const auto out = (*recursion)(request).value();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].m_file_disk_path, "moved:" + dir / "t/d/f");

    request.m_filter_closure = nullptr;
    const auto empty =
        ExtendedMetaNative::mut_file_set_extended_generic<Yield>(request, transform, recursion);
    ASSERT_FALSE(empty);
    EXPECT_NE(empty.error().compact().find("pointer is null: "), std::string::npos);
}

TEST(FileSetWalk, SortedSetsServeEntryFiltersAndPathPredicates) {
    const ScratchDirectory dir;
    std::filesystem::create_directories(dir / "t/engine-host-dir");
    write_text(dir / "t/engine-host", "");
    write_text(dir / "t/.engine-host", "");
    write_text(dir / "t/rtc-tool", "");
    ASSERT_EQ(::symlink("engine-host", (dir / "t/engine-host-link").c_str()), 0);

    const auto by_path = FileOperatorNative::sorted_file_sync_set(
        dir / "t", PathKeepPredicate([](const std::string& p) {
            return p.find("engine-host") != std::string::npos;
        }));
    EXPECT_EQ(by_path.value(),
              (std::set<std::string>{dir / "t/.engine-host", dir / "t/engine-host"}));

    const auto by_entry = FileOperatorNative::sorted_file_sync_set(
        dir / "t", [](const FileTypeWithPath& e) { return e.m_file_enum_type.is_dir(); });
    EXPECT_EQ(by_entry.value(), (std::set<std::string>{dir / "t", dir / "t/engine-host-dir"}));
}

TEST(FileTypeWithPath, OrdersByKindThenTargetThenPathAndPrintsItsFields) {
    const std::vector<FileTypeWithPath> sorted = {
        {Kind::Directory{}, "z"},
        {Kind::File{}, "a"},
        {Kind::File{}, "b"},
        {Kind::LinkDirectory{"a"}, "z"},
        {Kind::LinkDirectory{"b"}, "a"},
        {Kind::LinkFile{""}, "q"},
        {Kind::LinkFile{"\xC3\xA9"}, "a"},
    };
    for (std::size_t i = 1; i < sorted.size(); ++i) EXPECT_LT(sorted[i - 1], sorted[i]) << i;
    EXPECT_EQ(
        sorted[3].debug_text(),
        "FileTypeWithPath { m_file_enum_type: LinkDirectory(\"a\"), m_file_disk_path: \"z\" }");
    EXPECT_EQ(sorted[0].m_file_enum_type.debug_text(), "Directory");
    EXPECT_FALSE(Kind(Kind::LinkFile{"x"}).is_file());
    EXPECT_FALSE(Kind(Kind::LinkDirectory{"x"}).is_dir());
}
