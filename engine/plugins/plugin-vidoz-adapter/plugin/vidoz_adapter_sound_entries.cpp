// The class-sound entries. The shared sound system's operations run to completion on the
// calling thread through the library's runtime, under the system's lock.

#include "vidoz_adapter_sound_entries.hpp"

#include <string>
#include <string_view>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_base/entry_body.hpp"

using vidoz_adapter::SharedSoundEngine;
using vidoz_adapter::SharedSoundSystemLock;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

namespace {

// The parameters are taken by value because a coroutine copies them into its frame. References
// could dangle across the co_await, and the shared pointer keeps the lock alive for as long as the
// guard is held.
Task<CrateResult<std::int32_t>> create_or_get_under_write_lock(
    std::shared_ptr<SharedSoundSystemLock> system, std::int32_t class_id, std::string path,
    SharedSoundEngine engine) {
    // Creating an identifier changes the system's maps, so the exclusive side of the lock is
    // needed. It is held while the engine closures run, which means that a slow length measurement
    // delays the other users of the system.
    auto guard = co_await system->m_system.write();
    auto result = guard->create_or_get_shared_id(class_id, path, engine);
    co_return result;
}

// The shared side of the lock is enough because the lookup is const and changes no map.
Task<CrateResult<std::int32_t>> class_id_under_read_lock(
    std::shared_ptr<SharedSoundSystemLock> system, std::int32_t class_id) {
    auto guard = co_await system->m_system.read();
    auto result = guard->shared_id_from_class_id(class_id);
    co_return result;
}

}  // namespace

std::int32_t plugin_g_vidoz_adapter_52_0_create_or_get_shared_id(
    std::int32_t class_id, const std::uint8_t* path, std::size_t path_len,
    std::int32_t* out_shared_id, void* engine, vidoz_adapter::EngineCheckClosure engine_check,
    vidoz_adapter::EngineDurationClosure engine_duration) {
    static constexpr vudo_base::EntryBody entry(
        "plugin_g_vidoz_adapter_52_0_create_or_get_shared_id error: ");
    return entry.guarded([&] {
        if (!out_shared_id) return entry.failed_null("out_shared_id");
        // A null path is accepted with length 0 and then stands for an empty text. With any other
        // length the view below would read through null.
        if (!path && path_len != 0) return entry.failed_null("path");
        // Both closures are called without a further check while an identifier is chosen. The
        // engine pointer itself is not tested, only handed to them.
        if (!engine_check || !engine_duration) return entry.failed_null("engine closure");
        // The system keys its file entries by this exact text, so two spellings of one path would
        // otherwise get separate entries and share no identifiers.
        const std::string normalised = vizuzaror_base::BaseString0Method::s_p_1_std_path(
            std::string_view(reinterpret_cast<const char*>(path), path_len));
        // The calling thread waits here until the lock was obtained and the identifier chosen.
        auto shared_id = vudo_base::block_on_task(create_or_get_under_write_lock(
            SharedSoundSystemLock::once_default_shared_system(), class_id, normalised,
            SharedSoundEngine{engine, engine_check, engine_duration}));
        // On failure the output is left unwritten, so the caller must look at the code first.
        if (!shared_id) return entry.failed(shared_id.error());
        *out_shared_id = *shared_id;
        return 0;
    });
}

// Only looks up and never creates: a class sound that has no identifier from entry 52_0 yet gets
// an error. The output is unsigned here but signed in 52_0, and the cast keeps the bits, so -1
// would read as 4294967295.
std::int32_t plugin_g_vidoz_adapter_52_1_class_id_to_shared_id(std::int32_t class_id,
                                                               std::uint32_t* out_shared_id) {
    static constexpr vudo_base::EntryBody entry(
        "plugin_g_vidoz_adapter_52_1_class_id_to_shared_id error: ");
    return entry.guarded([&] {
        if (!out_shared_id) return entry.failed_null("out_shared_id");
        auto shared_id = vudo_base::block_on_task(class_id_under_read_lock(
            SharedSoundSystemLock::once_default_shared_system(), class_id));
        if (!shared_id) return entry.failed(shared_id.error());
        *out_shared_id = static_cast<std::uint32_t>(*shared_id);
        return 0;
    });
}

// Forwards to the command hub without touching the shared sound system or its lock.
std::int32_t plugin_g_vidoz_adapter_53_0_storage_stopped_class_sound_ident(std::int32_t ident) {
    return plugin_r_command_hub_17_0_storage_stopped_class_sound_ident(ident);
}

std::int32_t plugin_g_vidoz_adapter_53_1_class_sound_ident_playable(std::int32_t ident,
                                                                    bool* out_stopped) {
    // The output pointer is passed on without a null check, unlike in the 52 entries above.
    return plugin_r_command_hub_17_1_class_sound_ident_playable(ident, out_stopped);
}
