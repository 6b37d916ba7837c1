/*
 * Carries out the disk steps of saving stored values. New content goes to a flushed temporary file
 * beside the target and is then renamed over it or linked to it, so readers never meet a
 * half-written file under the final name. Save times, kept texts and the replace lock live in
 * registry elements, so libraries on one registry share them. A caller asks storage_save_due
 * before a save and reports it with storage_save_done afterwards.
 */
#include "vizuzaror_base/logging/trait_basic_storage.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/registry/framework_elements.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace vizuzaror_base {

namespace {

using S = BaseString0Method;

// The error number is a parameter because cleanup calls made before the message is built may
// change errno.
CrateError errno_error(std::string_view what, const std::string& path, int code) {
    return CrateError::from_str(std::string(what) +
                                " error: " + IoError::from_raw_os_error(code).message() +
                                " (os error " + std::to_string(code) + "): " + path);
}

// A name beside `path` that no other writer of this or another process uses.
std::string unique_sibling(const std::string& path, std::string_view word) {
    // The word and the unique part are appended to the full path, so the new name lies in the same
    // directory and a later rename or link stays within one file system.
    return path + std::string(word) +
           S::s_p_2_valid_file_name(std::to_string(CrossedProcess::process_id()) + "-" +
                                    CrossedTimeString::random_string());
}

// Flushes the file (or directory) at the path to the disk.
CrateResult<void> sync_path(const std::string& path) {
    auto file = FileSystem::read_result(path);
    if (!file) return std::unexpected(std::move(file).error());
    if (::fsync(file->fd()) != 0) return std::unexpected(errno_error("fsync", path, errno));
    return {};
}

// The temporary file beside the path, written and flushed.
CrateResult<std::string> write_temporary(const std::string& path, std::string_view text) {
    std::string temporary = unique_sibling(path, ".tmp-");
    // A failed write may leave part of the file behind, so the temporary is removed before the
    // error is passed on.
    if (auto written = FileSystem::new_file_result(temporary, text); !written) {
        (void)FileSystem::remove_file(temporary);
        return std::unexpected(std::move(written).error());
    }
    // The flush has to come before the rename or link; otherwise a crash could leave the final
    // name pointing to content that never reached the disk.
    if (auto synced = sync_path(temporary); !synced) {
        (void)FileSystem::remove_file(temporary);
        return std::unexpected(std::move(synced).error());
    }
    return temporary;
}

// Makes a rename or link in the directory durable; a failure here loses nothing already there.
void sync_directory_of(const std::string& path) { (void)sync_path(S::s_p_2_drop_name(path)); }

}  // namespace

std::uint64_t trait_storage_now_sec() {
    const std::int64_t seconds = CrossedTimeString::current_time_local_or_utc().unix_seconds();
    // A clock before 1970 gives 0; a plain cast would turn -5 into a huge unsigned number.
    return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

namespace detail {

std::string storage_prefix(std::string_view prefix_extra) {
    return S::s_p_1_push_path(
        ConstValueDirectory::get_work_root_cached_directory_path("trait-storage"), prefix_extra);
}

// Only asks and marks nothing, so several callers may be told yes until one reports its save. With
// a last save at 1000 and an interval of 60, 1059 is not due and 1060 is. If the clock is set
// back, the key is not due until the time catches up.
bool storage_save_due(const std::string& key, std::uint64_t now_sec) {
    const auto map = GlobalFileSaver::once_ref_cell_global_file_save_time_sec();
    std::uint64_t last = 0;
    {
        std::unique_lock lock(map->lock);
        // An unknown key is entered with time 0, which makes its first save due for any
        // present-day clock.
        last = map->seconds.try_emplace(key, 0).first->second;
    }
    return !(now_sec < last + kStorageSaveIntervalSec);
}

void storage_save_done(const std::string& key, std::uint64_t now_sec) {
    const auto map = GlobalFileSaver::once_ref_cell_global_file_save_time_sec();
    std::unique_lock lock(map->lock);
    std::uint64_t& last = map->seconds[key];
    // Saves may be reported out of order; the later time wins, so a slow older save cannot move
    // the mark back.
    last = std::max(last, now_sec);
}

// Replaces whatever is at the path in one step: others see either the whole old file or the whole
// new one. On failure the old file stays and the temporary is removed.
CrateResult<void> storage_replace_file(const std::string& path, std::string_view text) {
    auto temporary = write_temporary(path, text);
    if (!temporary) return std::unexpected(std::move(temporary).error());
    if (::rename(temporary->c_str(), path.c_str()) != 0) {
        // Taken before the removal below, which may overwrite errno.
        const int code = errno;
        (void)FileSystem::remove_file(*temporary);
        return std::unexpected(errno_error("rename", path, code).str_back(VIZ_POS()));
    }
    sync_directory_of(path);
    return {};
}

// Gives true when the text was published and false when a file was already at the path, which is a
// normal outcome and not an error.
CrateResult<bool> storage_publish_new_file(const std::string& path, std::string_view text) {
    auto temporary = write_temporary(path, text);
    if (!temporary) return std::unexpected(std::move(temporary).error());
    // A hard link never replaces an existing file, so a record that another writer stored
    // first survives.
    int code = ::link(temporary->c_str(), path.c_str()) == 0 ? 0 : errno;
    if (code == EPERM || code == EOPNOTSUPP) {
        // Without hard links on this file system, renaming keeps the file whole at least.
        code = ::rename(temporary->c_str(), path.c_str()) == 0 ? 0 : errno;
    }
    (void)FileSystem::remove_file(*temporary);
    // The temporary name has been dropped by now. After a link it was a second name for the same
    // file, so the published one stays; after a rename it no longer existed.
    if (code == EEXIST) return false;
    if (code != 0) return std::unexpected(errno_error("link", path, code).str_back(VIZ_POS()));
    sync_directory_of(path);
    return true;
}

// Moves the file to a unique name beside it instead of deleting it, and gives that name, so its
// content can still be examined.
CrateResult<std::string> storage_keep_aside(const std::string& path) {
    std::string aside = unique_sibling(path, ".corrupt-");
    if (::rename(path.c_str(), aside.c_str()) != 0)
        return std::unexpected(errno_error("rename", path, errno).str_back(VIZ_POS()));
    sync_directory_of(path);
    return aside;
}

// Sets `why` only for Unreadable; in the other cases it is left as it was.
StorageOnDisk storage_on_disk(const std::string& path, CrateError& why) {
    // Looked for before the read: a file that another process publishes between a failed read
    // and the look would otherwise count as unreadable.
    const auto missing = [&path] {
        struct stat info {};
        // lstat looks at the link itself, so a dangling symbolic link is not missing but fails in
        // the read. Errors other than ENOENT, such as a denied directory, also go on to the read.
        return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    };
    if (missing()) return StorageOnDisk::Missing;
    auto bytes = FileSystem::from_file_byte_result(path);
    if (bytes) return StorageOnDisk::Present;
    // The file may have vanished between the first look and the read; this second look reports
    // that as Missing and not as Unreadable.
    if (missing()) return StorageOnDisk::Missing;
    why = std::move(bytes).error();
    return StorageOnDisk::Unreadable;
}

// The reference outlives the temporary shared pointer because the registry keeps its elements.
std::mutex& storage_replace_lock() {
    return *GlobalRefSync::get_ref_sync_or_init<GlobalFileReplaceLock>([] {
                return GlobalFileReplaceLock{};
            })->m_lock;
}

namespace {

// Takes no lock itself, so callers must keep other threads off the map while they use it. The same
// registry element also holds the mutex that storage_replace_lock gives.
std::map<std::string, std::string>& kept_texts() {
    return *GlobalRefSync::get_ref_sync_or_init<GlobalFileReplaceLock>([] {
                return GlobalFileReplaceLock{};
            })->m_kept_texts;
}

}  // namespace

std::optional<std::string> storage_kept_text(const std::string& key) {
    const auto& texts = kept_texts();
    const auto found = texts.find(key);
    if (found == texts.end()) return std::nullopt;
    return found->second;
}

void storage_keep_text(const std::string& key, std::string text) {
    // The first text kept for a key stays; a later one for the same key is dropped.
    kept_texts().try_emplace(key, std::move(text));
}

// Waits until no other holder has the directory locked. The lock is on the directory because a
// lock on the file would stay with the old file once a rename puts a new one in its place.
CrateResult<StorageRepairLock> StorageRepairLock::lock_directory_of(const std::string& path) {
    const std::string directory = S::s_p_2_drop_name(path);
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and, with it, the
    // lock.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(errno_error("open", directory, errno).str_back(VIZ_POS()));
    while (::flock(fd, LOCK_EX) != 0) {
        // A signal may interrupt the wait without the lock being taken, so the call is repeated.
        if (errno == EINTR) continue;
        const int code = errno;
        ::close(fd);
        return std::unexpected(errno_error("flock", directory, code).str_back(VIZ_POS()));
    }
    return StorageRepairLock(fd);
}

StorageRepairLock::~StorageRepairLock() {
    // Closing the descriptor releases the lock; a negative one means this object holds none.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace detail

}  // namespace vizuzaror_base
