#pragma once
// The trees the packing tests pack: a log-like directory with every kind of entry the packers
// treat apart (excluded names, earlier digest files, links inside and outside the tree, loops of
// links, deep, long and non-UTF-8 names), and the reference digests of a tree, computed by a
// Python program of the test's own from the digest pass's rules.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/compress_test_support.hpp"

namespace compress_test {

inline void make_link(const std::string& target, const std::string& at) {
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    if (::symlink(target.c_str(), at.c_str()) != 0) std::abort();
}

// A name longer than a tar header holds (100 bytes), and a longer link target.
inline const std::string kLongName = std::string(120, 'n') + ".log";
inline const std::string kLongTarget = std::string(160, 't');
// An earlier run's digest file, which no digest covers.
inline const std::string kEarlierDigestFile = ".check-digest-0-999.txt";

// `root` (created) gets the tree; `outside` (created) is a directory beside it that links lead
// to and nothing may change.
inline void make_rich_tree(const std::string& root, const std::string& outside) {
    write_file(root + "/top.log", "top line\n");
    write_file(root + "/note ", "a name that ends with a blank\n");
    write_file(root + "/sp ace/fi le.txt", "blanks inside\n");
    for (const char* excluded : {".DS_Store", "THUMBS.DB", "desktop.ini.txt", "a/b/Thumbs.db"})
        write_file(root + "/" + excluded, "clutter");
    write_file(root + "/__MACOSX/kept.txt", "inside an excluded directory\n");
    write_file(root + "/__MACOSX/inner/deep.txt", "deeper inside it\n");
    write_file(root + "/" + kEarlierDigestFile, "0000");
    write_file(root + "/a/one.log", pattern_bytes(70000, 1));
    write_file(root + "/a/b/two.log", "two\n");
    write_file(root + "/a/b/c/three.log", "three\n");
    write_file(root + "/a/b/c/d/four.log", "four\n");
    write_file(root + "/a/b/c/d/e/five.log", "five\n");
    write_file(root + "/s/sibling.log", "sibling\n");
    write_file(root + "/s/sub/x.log", "x\n");
    write_file(root + "/caf\xE9/na\xEFve.log", "latin-1 names\n");
    write_file(root + "/long/" + kLongName, "long name\n");
    write_file(root + "/empty.log", "");
    write_file(outside + "/o/secret.txt", "outside\n");
    make_link("../s", root + "/a/to-sibling");
    make_link("top.log", root + "/file-link");
    make_link("missing-target", root + "/dangling");
    make_link(".", root + "/loop");
    make_link("..", root + "/a/up");
    make_link(outside, root + "/out");
    make_link("../" + std::filesystem::path(outside).filename().string(), root + "/out-relative");
    make_link("../y", root + "/x/ly");
    make_link("../x", root + "/y/lx");
    make_link(kLongTarget, root + "/long/long-link");
}

// Relative directory path to its digest, from the Python reference.
inline std::map<std::string, std::string> reference_digests(const std::string& source) {
    const CommandRun run =
        shell("python3 " + quoted(REFERENCE_DIGEST_SCRIPT) + " " + quoted(source));
    std::map<std::string, std::string> digests;
    if (run.status != 0) {
        digests.emplace("python failed", run.out);
        return digests;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        std::string key;
        for (std::size_t at = 65; at + 1 < line.size(); at += 2)
            key.push_back(static_cast<char>(std::stoi(line.substr(at, 2), nullptr, 16)));
        digests.emplace(key, line.substr(0, 64));
    }
    return digests;
}

// Every digest file below the directory (links not followed): its path to its content.
inline std::map<std::string, std::string> digest_files(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_symlink() && name.starts_with(".check-digest"))
            files.emplace(entry.path().string(), read_file(entry.path().string()));
    }
    return files;
}

}  // namespace compress_test
