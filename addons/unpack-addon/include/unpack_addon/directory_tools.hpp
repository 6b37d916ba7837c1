#pragma once
// Emptying a directory but for the names it keeps, and measuring files and directories. Both
// work strictly in sequence on the calling thread (the add-on runs them on its pool for blocking
// work). Removals never follow a link: a tree is opened level by level with openat and O_NOFOLLOW
// and its entries removed with unlinkat, so a link met where a directory is expected is removed
// as a link and its target left alone. Measuring never enters a directory that is one of its own
// ancestors on the path being descended (same device and inode), so a loop of links ends; a file
// or directory reached by two different paths counts each time.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace unpack_addon {

// What `remove_dir` did: the paths whose removal failed, in order, the removals tried, the
// failures, and the milliseconds it took.
struct StatMap {
    std::vector<std::string> fail_paths;
    std::uint64_t total_count = 0;
    std::uint64_t fail_count = 0;
    std::uint64_t duration_ms = 0;
};

// Removes every entry of `dir` (a link to a directory empties that directory) whose name is not
// one of `keep_names`, writing "clear_dir skip,no path:" for a missing `dir`, "del err,path:"
// lines for failed removals and the "clear dir finish" line; the system error text when `dir`
// cannot be listed or an entry cannot be read, a text of its own for a name that is not UTF-8.
std::expected<StatMap, std::string> remove_dir(const std::string& dir,
                                               const std::vector<std::string>& keep_names);

// The total size of the files under the paths (links followed; missing paths skipped), or the
// system error text of the first failure under a found path.
std::expected<std::uint64_t, std::string> get_dir_size(const std::vector<std::string>& paths);

}  // namespace unpack_addon
