/*
 * Keeps envelopes as files in one directory per destination and uses flock to give each file a
 * single owner across processes. Storing a new envelope or claiming a leftover yields a
 * ClaimedEnvelope, whose open descriptor holds the lock. The owner reads it and then either
 * removes the file or just lets go, which leaves it for a later claim.
 */
#include "outbox.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <utility>

namespace sentry_standin {

namespace {

// Marks complete envelopes; claim_leftovers looks for it, and the ".part" names used while writing
// do not match.
constexpr std::string_view kSuffix = ".envelope";

// Opens and locks the file without waiting; -1 when it is gone or another process holds it.
int open_locked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    // Removed by its sender between the open and the lock.
    struct stat held {};
    struct stat named {};
    // A lock on a deleted file proves nothing, so the path must still lead to the inode that was
    // locked.
    if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A write may take only part of the bytes, so the loop goes on with the rest and retries after a
// signal.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A name that sorts by the time it was made: nanoseconds, the process and a counter.
std::string new_file_name() {
    // Tells apart names made by this process at the same clock reading. Zero padding makes text
    // order match number order.
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    char name[96];
    std::snprintf(name, sizeof name, "%020lld-%d-%06llu", static_cast<long long>(now), ::getpid(),
                  static_cast<unsigned long long>(counter.fetch_add(1)));
    return name;
}

}  // namespace

// The source is left with -1, so only one object closes the descriptor.
ClaimedEnvelope::ClaimedEnvelope(ClaimedEnvelope&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

ClaimedEnvelope& ClaimedEnvelope::operator=(ClaimedEnvelope&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Closing without remove releases the lock but keeps the file, so an undelivered envelope
// survives.
ClaimedEnvelope::~ClaimedEnvelope() {
    if (fd_ >= 0) ::close(fd_);
}

std::string ClaimedEnvelope::file_name() const {
    return std::filesystem::path(path_).filename().string();
}

// Reads at explicit offsets, because the descriptor from store is positioned at the end of what it
// wrote. It can therefore be called again for a retry.
std::optional<std::string> ClaimedEnvelope::read() const {
    if (fd_ < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

// Unlinks while the lock is still held; closing first would let another process claim and send the
// same envelope. A second call does nothing.
void ClaimedEnvelope::remove() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

std::optional<Outbox> Outbox::open(std::string_view database, std::string_view name) {
    if (database.empty()) return std::nullopt;
    const std::filesystem::path directory = std::filesystem::path(database) / name;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // This check decides the outcome, so a directory that already exists is fine.
    if (!std::filesystem::is_directory(directory, error)) return std::nullopt;
    return Outbox(directory.string());
}

// Writes under a hidden temporary name and renames when complete, so a claimer never finds a
// half-written envelope. The lock belongs to the open file, not its name, and so survives the
// rename.
std::optional<ClaimedEnvelope> Outbox::store(std::string_view bytes) const {
    const std::string name = new_file_name();
    const std::string temporary = directory_ + "/." + name + ".part";
    const std::string path = directory_ + "/" + name + std::string(kSuffix);
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    // Locked before it has its name, so no other start can claim it.
    if (::flock(fd, LOCK_EX) != 0 || !write_all(fd, bytes) ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return std::nullopt;
    }
    return ClaimedEnvelope(path, fd);
}

// Returns the envelopes that nobody holds, oldest first by name. Files locked elsewhere are
// skipped without waiting, and a directory that cannot be listed gives an empty result.
std::vector<ClaimedEnvelope> Outbox::claim_leftovers() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(kSuffix) && !name.starts_with(".")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<ClaimedEnvelope> claimed;
    for (const auto& name : names) {
        const std::string path = directory_ + "/" + name;
        const int fd = open_locked(path);
        if (fd >= 0) claimed.emplace_back(path, fd);
    }
    return claimed;
}

}  // namespace sentry_standin
