#include "unpack_addon/directory_tools.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <span>
#include <utility>

#include "node_object_field/console_line.hpp"
#include "unpack_addon/entry_name_text.hpp"
#include "unpack_addon/system_error_text.hpp"

namespace unpack_addon {

namespace {

// A directory's listing, entry by entry, "." and ".." left out; it owns its descriptor.
class Listing {
  public:
    // The listing of the descriptor (taken over), or the error number.
    static std::expected<Listing, int> of(int descriptor) {
        DIR* directory = ::fdopendir(descriptor);
        if (!directory) {
            const int error = errno;
            ::close(descriptor);
            return std::unexpected(error);
        }
        return Listing(directory);
    }
    static std::expected<Listing, int> of_path(const std::string& path) {
        DIR* directory = ::opendir(path.c_str());
        if (!directory) return std::unexpected(errno);
        return Listing(directory);
    }
    Listing(Listing&& other) noexcept : directory_(std::exchange(other.directory_, nullptr)) {}
    Listing& operator=(Listing&&) = delete;
    ~Listing() {
        if (directory_) ::closedir(directory_);
    }

    int descriptor() const { return ::dirfd(directory_); }
    // The next entry's name, null at the end, or the error number of a failed read.
    std::expected<const char*, int> next() {
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(directory_);
            if (!entry) {
                if (errno != 0) return std::unexpected(errno);
                return nullptr;
            }
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                return entry->d_name;
        }
    }

  private:
    explicit Listing(DIR* directory) : directory_(directory) {}
    DIR* directory_;
};

std::string entry_path(const std::string& dir, const char* name) {
    if (dir.empty() || dir.ends_with('/')) return dir + name;
    return dir + "/" + name;
}

// Removes `name` in the directory with all it holds; a link is removed as a link. The first
// failure's error number, 0 on success.
int remove_tree_at(int parent, const char* name) {
    const int descriptor = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno != ELOOP && errno != ENOTDIR) return errno;
        return ::unlinkat(parent, name, 0) == 0 ? 0 : errno;
    }
    {
        auto listing = Listing::of(descriptor);
        if (!listing) return listing.error();
        for (;;) {
            const auto entry = listing->next();
            if (!entry) return entry.error();
            if (!*entry) break;
            if (const int error = remove_tree_at(listing->descriptor(), *entry); error != 0)
                return error;
        }
    }
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

// Removes one entry of the listed directory: a directory (a link to one counts) as a tree,
// anything else as a file. The failure's text.
std::expected<void, std::string> remove_entry(int directory, const char* name) {
    struct stat status {};
    const bool is_directory =
        ::fstatat(directory, name, &status, 0) == 0 && S_ISDIR(status.st_mode);
    const int error = is_directory ? remove_tree_at(directory, name)
                                   : (::unlinkat(directory, name, 0) == 0 ? 0 : errno);
    if (error != 0) return std::unexpected(system_error_text(error));
    return {};
}

std::uint64_t milliseconds_since(std::chrono::steady_clock::time_point started) {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - started)
                                          .count());
}

// The (device, inode) pairs of the directories being descended.
using Ancestors = std::vector<std::pair<dev_t, ino_t>>;

// The size of `name` in the directory (links followed): a file's length, or a directory's
// files added up; the failure's text.
std::expected<std::uint64_t, std::string> size_at(int parent, const char* name,
                                                  Ancestors& ancestors) {
    struct stat status {};
    if (::fstatat(parent, name, &status, 0) != 0) return std::unexpected(system_error_text(errno));
    if (!S_ISDIR(status.st_mode)) return static_cast<std::uint64_t>(status.st_size);
    const std::pair identity{status.st_dev, status.st_ino};
    if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end()) return 0;
    const int descriptor = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return std::unexpected(system_error_text(errno));
    auto listing = Listing::of(descriptor);
    if (!listing) return std::unexpected(system_error_text(listing.error()));
    ancestors.push_back(identity);
    std::uint64_t total = 0;
    for (;;) {
        const auto entry = listing->next();
        if (!entry) return std::unexpected(system_error_text(entry.error()));
        if (!*entry) break;
        auto size = size_at(listing->descriptor(), *entry, ancestors);
        if (!size) return size;
        total += *size;
    }
    ancestors.pop_back();
    return total;
}

}  // namespace

std::expected<StatMap, std::string> remove_dir(const std::string& dir,
                                               const std::vector<std::string>& keep_names) {
    const auto started = std::chrono::steady_clock::now();
    StatMap stats;
    struct stat status {};
    if (::stat(dir.c_str(), &status) != 0) {
        node_object_field::write_console_line(1, "clear_dir skip,no path:" + dir);
        return stats;
    }
    auto listing = Listing::of_path(dir);
    if (!listing) return std::unexpected(system_error_text(listing.error()));
    for (;;) {
        const auto entry = listing->next();
        if (!entry) return std::unexpected(system_error_text(entry.error()));
        if (!*entry) break;
        const std::string name = *entry;
        if (utf8_lossy_text(
                std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size())) != name)
            return std::unexpected(
                fmt::format("the name of an entry of {} is not valid UTF-8", dir));
        if (std::find(keep_names.begin(), keep_names.end(), name) != keep_names.end()) continue;
        const std::string path = entry_path(dir, *entry);
        ++stats.total_count;
        std::expected<void, std::string> removed;
        try {
            removed = remove_entry(listing->descriptor(), *entry);
        } catch (...) {
            removed = std::unexpected(std::string("background task failed"));
        }
        if (!removed) {
            node_object_field::write_console_line(
                2, fmt::format("del err,path:{},err:{}", path, removed.error()));
            ++stats.fail_count;
            stats.fail_paths.push_back(path);
        }
    }
    stats.duration_ms = milliseconds_since(started);
    node_object_field::write_console_line(
        1, fmt::format("clear dir finish,duration:{}ms,total_count:{},fail_count:{},path:{}",
                       stats.duration_ms, stats.total_count, stats.fail_count, dir));
    return stats;
}

std::expected<std::uint64_t, std::string> get_dir_size(const std::vector<std::string>& paths) {
    std::uint64_t total = 0;
    for (const std::string& path : paths) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) continue;
        Ancestors ancestors;
        auto size = size_at(AT_FDCWD, path.c_str(), ancestors);
        if (!size) return size;
        total += *size;
    }
    return total;
}

}  // namespace unpack_addon
