#pragma once
// The process's translation of class sound identifiers into SDK sound identifiers. Class sounds
// that play the same file share an SDK identifier once the earlier sound has finished: each file
// keeps the identifiers handed out for it with the instant after which each may be reused (its
// play length plus a reuse margin). A new identifier is never one that a sound of any file may
// still be playing. Entries and mappings are only added or overwritten; one system per process
// registry, made empty on first use, behind an asynchronous read-write lock. A class sound that
// asks again for the file it last had an identifier for (a preload, then its play) keeps that
// identifier.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vidoz_adapter {

// True when the engine does not play the SDK sound (its current position is negative).
using EngineCheckClosure = bool (*)(void* engine, std::int32_t sound_id);
// The play length of a file in microseconds; SDK errors stay negative.
using EngineDurationClosure = std::int64_t (*)(void* engine, const std::uint8_t* path,
                                               std::size_t length);

struct SharedSoundEngine {
    void* engine = nullptr;
    EngineCheckClosure engine_check_closure = nullptr;
    EngineDurationClosure engine_duration_micro_sec = nullptr;
};

// Microseconds of the process clock after which an identifier may be reused; shared between
// the file entry and its users, read and replaced atomically.
using SharedDeadline = std::shared_ptr<std::atomic<std::int64_t>>;

struct SoundFileEntry {
    std::int64_t duration_micro_sec = 0;
    std::map<std::int32_t, SharedDeadline> shared_ids;
};

struct SharedSoundSystem {
    // The play length assumed for a file whose length cannot be measured.
    static constexpr std::int64_t kDefaultDurationMicroSec = 60'000'000;
    // What an identifier waits after its sound's end before it is reused; the setting
    // kReuseMarginSetting (microseconds) replaces it.
    static constexpr std::int64_t kReuseMarginMicroSec = 15'000'000;
    static constexpr std::string_view kReuseMarginSetting =
        "VIDOZ_SHARED_SOUND_REUSE_MARGIN_MICRO_SEC";

    std::map<std::string, SoundFileEntry> sound_file_entries;
    std::map<std::int32_t, std::int32_t> class_to_shared_id;
    // The class sound that each SDK identifier was last handed out to.
    std::map<std::int32_t, std::int32_t> shared_id_to_class;

    // The identifier for class sound `class_id` playing `path` (already normalised), reusing a
    // finished one of that file, else `class_id` or the next identifier no sound may be playing.
    vizuzaror_base::CrateResult<std::int32_t> create_or_get_shared_id(
        std::int32_t class_id, const std::string& path, const SharedSoundEngine& engine);
    // The identifier last handed out for the class sound; "class sound id not found: {}".
    vizuzaror_base::CrateResult<std::int32_t> shared_id_from_class_id(std::int32_t class_id) const;

  private:
    // Whether a sound of any file may still play `sound_id` at `now`.
    bool sound_id_taken(std::int32_t sound_id, std::int64_t now,
                        const SharedSoundEngine& engine) const;
};

// The registry element: the system inside its lock.
struct SharedSoundSystemLock {
    static constexpr std::string_view kFullTypeName =
        "crate_plugin_vidoz_adapter::common::shared_sound_system::SharedSoundSystemLock";

    vizuzaror_base::AsyncRwLock<SharedSoundSystem> m_system{SharedSoundSystem{}};

    static std::shared_ptr<SharedSoundSystemLock> once_default_shared_system();
};

}  // namespace vidoz_adapter
