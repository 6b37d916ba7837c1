/*
 * Writes extracted files under one root directory so that a file shows up under its own name only
 * once it is complete. A caller takes a pending file from begin_file, passes its bytes to write,
 * and ends with commit, which renames it into place, or discard, which removes it. Path components
 * are opened one at a time relative to the parent's descriptor, and the last directory reached
 * stays open for the next file. A pending file borrows that descriptor, so it must be committed or
 * discarded before begin_file is called for another directory.
 */
#include "unpack_addon/extraction_target.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace unpack_addon {

namespace {

// The kernel takes the process umask off both modes, so with umask 022 directories become 0755 and
// files 0644.
constexpr mode_t kDirectoryMode = 0777;
constexpr mode_t kFileMode = 0666;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Opens the directory of the path (links followed), making it and its missing ancestors.
std::expected<int, int> open_or_make_path(const std::string& path) {
    const int descriptor = ::open(path.c_str(), kDirectoryFlags);
    if (descriptor >= 0) return descriptor;
    if (errno != ENOENT) return std::unexpected(errno);
    // Without the trim, "a/b/" would give "a/b" as its own parent. A path such as "/a" or "a" has
    // no parent to make, which ends the recursion.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        auto parent = open_or_make_path(trimmed.substr(0, slash));
        if (!parent) return parent;
        ::close(*parent);
    }
    // EEXIST is accepted because another process may make the directory after the open above
    // failed. If something other than a directory has the name, the open below reports it.
    if (::mkdir(path.c_str(), kDirectoryMode) != 0 && errno != EEXIST)
        return std::unexpected(errno);
    const int made = ::open(path.c_str(), kDirectoryFlags);
    if (made < 0) return std::unexpected(errno);
    return made;
}

// The directory `name` in the directory, made when missing; a link there is never followed
// and fails as the system refuses to follow one (ELOOP), not as some other file (ENOTDIR).
std::expected<int, int> open_or_make_child(int parent, const std::string& name) {
    // The first pass makes a missing directory and the second opens it. If it vanishes again in
    // between, the loop ends with ENOENT instead of trying forever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int descriptor = ::openat(parent, name.c_str(), kDirectoryFlags | O_NOFOLLOW);
        if (descriptor >= 0) return descriptor;
        if (errno == ENOTDIR) {
            struct stat status {};
            if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(status.st_mode))
                return std::unexpected(ELOOP);
            return std::unexpected(ENOTDIR);
        }
        if (errno != ENOENT) return std::unexpected(errno);
        if (::mkdirat(parent, name.c_str(), kDirectoryMode) != 0 && errno != EEXIST)
            return std::unexpected(errno);
    }
    return std::unexpected(ENOENT);
}

// A temporary name in the target's directory (made with O_EXCL, so never an existing file).
std::string temporary_name() {
    // The step is odd, so the counter goes through all 64-bit values before one repeats. The
    // random start makes it unlikely that two processes use the same names.
    static std::atomic<std::uint64_t> counter{std::random_device{}()};
    return fmt::format(".unpack-{:016x}", counter.fetch_add(0x9E3779B97F4A7C15));
}

}  // namespace

ExtractionTarget::~ExtractionTarget() {
    // The cache holds the root's own descriptor after a file directly under the root, and closing
    // it twice could hit a descriptor opened since.
    if (cached_ >= 0 && cached_ != root_) ::close(cached_);
    if (root_ >= 0) ::close(root_);
}

// Opens the root on first use. The object keeps the descriptor, so callers must not close it; a
// failure stores nothing and the next call tries again.
std::expected<int, int> ExtractionTarget::root() {
    if (root_ >= 0) return root_;
    auto opened = open_or_make_path(directory_);
    if (!opened) return opened;
    root_ = *opened;
    return root_;
}

std::expected<int, int> ExtractionTarget::directory_of(std::span<const std::string> components) {
    auto start = root();
    if (!start) return start;
    if (cached_ >= 0 && std::equal(components.begin(), components.end(), cached_components_.begin(),
                                   cached_components_.end()))
        return cached_;
    int current = *start;
    for (const std::string& component : components) {
        auto next = open_or_make_child(current, component);
        // Closes each intermediate directory once its child is open or has failed, but not the
        // root, which outlives the walk. The old cache is still intact if a step fails.
        if (current != *start) ::close(current);
        if (!next) return next;
        current = *next;
    }
    if (cached_ >= 0 && cached_ != root_) ::close(cached_);
    cached_ = current;
    cached_components_.assign(components.begin(), components.end());
    return current;
}

// Needs at least one component: the last is the file's name, the rest its directory.
std::expected<ExtractionTarget::PendingFile, int> ExtractionTarget::begin_file(
    std::span<const std::string> components) {
    auto directory = directory_of(components.first(components.size() - 1));
    if (!directory) return std::unexpected(directory.error());
    PendingFile file;
    file.directory = *directory;
    file.name = components.back();
    struct stat status {};
    // An existing directory is refused here, before data is written, rather than at the rename. A
    // link with this name passes the check, and the rename then replaces the link, not what it
    // points to.
    if (::fstatat(file.directory, file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(status.st_mode))
        return std::unexpected(EISDIR);
    for (;;) {
        file.temporary_name = temporary_name();
        file.descriptor = ::openat(file.directory, file.temporary_name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (file.descriptor >= 0) return file;
        if (errno != EEXIST) return std::unexpected(errno);
    }
}

std::expected<void, int> ExtractionTarget::write(PendingFile& file,
                                                 std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // The system may take fewer bytes than offered, so the rest is offered again. After an
        // error the temporary file remains until the caller discards it.
        const ssize_t written = ::write(file.descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

std::expected<void, int> ExtractionTarget::commit(PendingFile& file) {
    // A close can report a write error that came late, so the rename happens only after it
    // succeeds. Setting -1 keeps a later discard from closing the number again.
    const int closed = ::close(file.descriptor);
    file.descriptor = -1;
    if (closed != 0 || ::renameat(file.directory, file.temporary_name.c_str(), file.directory,
                                  file.name.c_str()) != 0) {
        // Saved first, since unlinkat may overwrite errno.
        const int error = errno;
        ::unlinkat(file.directory, file.temporary_name.c_str(), 0);
        return std::unexpected(error);
    }
    return {};
}

void ExtractionTarget::discard(PendingFile& file) {
    if (file.descriptor >= 0) ::close(file.descriptor);
    file.descriptor = -1;
    ::unlinkat(file.directory, file.temporary_name.c_str(), 0);
}

}  // namespace unpack_addon
