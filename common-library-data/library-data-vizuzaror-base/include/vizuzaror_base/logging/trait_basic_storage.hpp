#pragma once
// Small records persisted as pretty JSON files below the work root's cached-data directory:
// <cached-data>/trait-storage/<prefix_extra>/<type's last name>-<suffix_extra>.json.txt.
//
// A record type T derives from TraitBasicStorage<T>, maps itself to JSON (json_text.hpp), names
// itself with `kFullTypeName`, and supplies
//   static T empty();                      // the value used when nothing can be loaded
//   static std::string prefix_extra();     // its directory below "trait-storage"
//   static std::string suffix_extra();     // its version text
//
// A file is written whole or not at all: the text goes to a temporary file beside it, which is
// flushed to disk and renamed over it. A process writes a given file at most once in 60 seconds;
// the second of each file's last write is kept in one process-wide map (`GlobalFileSaver`,
// framework_elements.hpp).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/type_name.hpp"

namespace vizuzaror_base {

// The lock under which a library of the process replaces a record that could not be loaded, so
// that the libraries of one process never end up with two different records of one file. Under
// it, the records that could not be stored are kept as their JSON text by file key: every later
// load of the process gets the first one made.
struct GlobalFileReplaceLock {
    static constexpr std::string_view kFullTypeName =
        "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_storage::"
        "trait_basic_storage::GlobalFileReplaceLock";
    std::shared_ptr<std::mutex> m_lock = std::make_shared<std::mutex>();
    std::shared_ptr<std::map<std::string, std::string>> m_kept_texts =
        std::make_shared<std::map<std::string, std::string>>();
};

// How a save ended: the file was written, or the 60-second rule skipped it.
enum class StorageSaveState { Written, Throttled };

// Whole seconds since 1970-01-01 UTC, the clock of the 60-second rule.
std::uint64_t trait_storage_now_sec();

namespace detail {

inline constexpr std::uint64_t kStorageSaveIntervalSec = 60;

std::string storage_prefix(std::string_view prefix_extra);
// Whether a save at `now_sec` may write (the key's last write plus 60 is not later).
bool storage_save_due(const std::string& key, std::uint64_t now_sec);
// Records a write at `now_sec`; the key's second never decreases.
void storage_save_done(const std::string& key, std::uint64_t now_sec);

// Writes the text to a temporary file beside `path`, flushes it and renames it over `path`.
CrateResult<void> storage_replace_file(const std::string& path, std::string_view text);
// The same, but only when nothing is at `path` yet: false when another writer was first.
CrateResult<bool> storage_publish_new_file(const std::string& path, std::string_view text);
// Renames the file to a new name beside it that begins with its own name and ".corrupt-".
CrateResult<std::string> storage_keep_aside(const std::string& path);

// What the disk holds at a record's path.
enum class StorageOnDisk { Missing, Unreadable, Present };
StorageOnDisk storage_on_disk(const std::string& path, CrateError& why);

std::mutex& storage_replace_lock();
// The text kept in the process for the file key; call under `storage_replace_lock`.
std::optional<std::string> storage_kept_text(const std::string& key);
// Keeps the text for the file key unless one is kept already; call under `storage_replace_lock`.
void storage_keep_text(const std::string& key, std::string text);

// An exclusive lock, shared with every process, on the directory of a record file: one process
// at a time repairs a record of it. Released when destroyed.
class StorageRepairLock {
  public:
    static CrateResult<StorageRepairLock> lock_directory_of(const std::string& path);
    StorageRepairLock(StorageRepairLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    StorageRepairLock& operator=(StorageRepairLock&&) = delete;
    ~StorageRepairLock();

  private:
    explicit StorageRepairLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace detail

template <class T>
struct TraitBasicStorage {
    // The type's directory below the "trait-storage" directory (not created here).
    static std::string prefix() { return detail::storage_prefix(T::prefix_extra()); }
    // The type's last name, "-", its version text and ".json.txt".
    static std::string suffix() {
        return BaseString0Method::s_p_0_last_type(full_type_name<T>()) + "-" + T::suffix_extra() +
               ".json.txt";
    }
    // The file's path, with the type's directory created.
    static std::string file_path() {
        return BaseString0Method::s_p_1_push_path(TraitBaseString3::s_p_3_and_create_dir(prefix()),
                                                  suffix());
    }
    // The file's key in the save map.
    static std::string file_key() { return BaseString0Method::s_p_1_push_path(prefix(), suffix()); }

    // Saves under the 60-second rule; a skipped save is a success, as for every caller that only
    // keeps the file roughly up to date.
    CrateResult<void> save_to_file() const {
        auto state = save_to_file_at(trait_storage_now_sec());
        if (!state) return std::unexpected(std::move(state).error());
        return {};
    }

    // Saves under the 60-second rule at the given second and says whether the file was written.
    CrateResult<StorageSaveState> save_to_file_at(std::uint64_t now_sec) const {
        if (!detail::storage_save_due(file_key(), now_sec)) return StorageSaveState::Throttled;
        if (auto written = write_now(now_sec); !written)
            return std::unexpected(std::move(written).error());
        return StorageSaveState::Written;
    }

    // Writes the file whatever the 60-second rule says, for a caller that needs the record on
    // disk; success means it is there.
    CrateResult<void> save_to_file_now() const { return write_now(trait_storage_now_sec()); }

    static CrateResult<T> load_from_file_result() {
        auto text = FileSystem::from_file_result(file_path());
        if (!text) return std::unexpected(std::move(text).error());
        auto record = serde_from_json_string<T>(*text);
        if (!record) {
            return std::unexpected(std::move(record).error().str_back(
                VIZ_POS_MSG(std::string("load_from_file_result parse error"))));
        }
        return std::move(*record);
    }

    // The stored record. When there is none it stores and returns `empty()`; a file that holds
    // no valid record is first renamed aside (".corrupt-"), and a file that exists but cannot be
    // read is left alone. One process at a time repairs, so racing callers of every process get
    // the one record on disk. When nothing can be stored, the first `empty()` made is kept in the
    // process and given to every later caller, the failure logged once. Never fails.
    static T load_from_file() {
        auto loaded = load_from_file_result();
        if (loaded) return std::move(*loaded);

        std::lock_guard lock(detail::storage_replace_lock());
        if (auto kept = kept_record()) return std::move(*kept);
        VIZ_LOG_ERROR("{} load_from_file_result error: {}", last_name(), loaded.error().detailed());
        // Another thread or library of the process may have stored the record meanwhile.
        if (auto again = load_from_file_result()) return std::move(*again);
        auto replaced = replace_with_empty();
        if (replaced) return std::move(*replaced);
        VIZ_LOG_ERROR("{} load_from_file error: {}", last_name(), replaced.error().detailed());
        T made = T::empty();
        if (auto text = pretty_string(made))
            detail::storage_keep_text(file_key(), std::move(*text));
        return made;
    }

  private:
    static std::string last_name() {
        return BaseString0Method::s_p_0_last_type(full_type_name<T>());
    }

    CrateResult<void> write_now(std::uint64_t now_sec) const {
        auto text = pretty_string(static_cast<const T&>(*this));
        if (!text) return std::unexpected(std::move(text).error());
        if (auto written = detail::storage_replace_file(file_path(), *text); !written)
            return written;
        detail::storage_save_done(file_key(), now_sec);
        return {};
    }

    static std::optional<T> kept_record() {
        auto text = detail::storage_kept_text(file_key());
        if (!text) return std::nullopt;
        auto record = serde_from_json_string<T>(*text);
        if (!record) return std::nullopt;
        return std::move(*record);
    }

    // Stores `empty()` where no valid record is, under the directory's repair lock. A record that
    // another writer stored first is the one returned, also when a step of the repair failed
    // because of it.
    static CrateResult<T> replace_with_empty() {
        const std::string path = file_path();
        auto repair = detail::StorageRepairLock::lock_directory_of(path);
        if (!repair) return std::unexpected(std::move(repair).error());
        auto replaced = replace_locked(path);
        if (replaced) return replaced;
        if (auto again = load_from_file_result()) return again;
        return replaced;
    }

    static CrateResult<T> replace_locked(const std::string& path) {
        CrateError why;
        switch (detail::storage_on_disk(path, why)) {
            case detail::StorageOnDisk::Unreadable:
                return std::unexpected(std::move(why).str_back(
                    VIZ_POS_MSG("the record file cannot be read and is left in place: " + path)));
            case detail::StorageOnDisk::Present:
                // Another process may have published its record since our last read.
                if (auto again = load_from_file_result()) return again;
                if (auto aside = detail::storage_keep_aside(path); !aside) {
                    return std::unexpected(std::move(aside).error());
                } else {
                    VIZ_LOG_ERROR("{} record file kept aside as: {}", last_name(), *aside);
                }
                break;
            case detail::StorageOnDisk::Missing:
                break;
        }
        T made = T::empty();
        auto text = pretty_string(made);
        if (!text) return std::unexpected(std::move(text).error());
        auto published = detail::storage_publish_new_file(path, *text);
        if (!published) return std::unexpected(std::move(published).error());
        if (!*published) return load_from_file_result();
        detail::storage_save_done(file_key(), trait_storage_now_sec());
        return made;
    }
};

}  // namespace vizuzaror_base
