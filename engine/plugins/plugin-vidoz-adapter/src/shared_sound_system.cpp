/*
 * Gives class sounds their SDK identifiers and remembers which were handed out. A request finds or
 * measures its file, takes a reusable identifier of that file or searches upwards from the class
 * identifier, then renews the deadline and both mappings. Whether an identifier is free is judged
 * over all files, by deadline first and by the engine second. The maps have no protection of their
 * own, so callers hold the write lock to create and at least the read lock to look up.
 */
#include "shared_sound_system.hpp"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <optional>

#include "vidoz_logger.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace vidoz_adapter {

namespace {

// The margin of the setting when it holds a whole number of microseconds, else the default.
std::int64_t reuse_margin_micro_sec() {
    const auto setting =
        vizuzaror_base::CrossedEnv::get_env(SharedSoundSystem::kReuseMarginSetting);
    if (!setting) return SharedSoundSystem::kReuseMarginMicroSec;
    std::int64_t margin = 0;
    const char* end = setting->data() + setting->size();
    const auto parsed = std::from_chars(setting->data(), end, margin);
    // The whole text must be a number: "2000000" is taken, while "2s", "-5", an empty text or an
    // overflowing value fall back to the default. Zero is allowed and means no margin.
    if (parsed.ec != std::errc() || parsed.ptr != end || margin < 0)
        return SharedSoundSystem::kReuseMarginMicroSec;
    return margin;
}

std::int64_t measured_duration(const std::string& path, const SharedSoundEngine& engine) {
    const std::int64_t measured = engine.engine_duration_micro_sec(
        engine.engine, reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
    // Zero counts as a failed measurement too, since it would let the identifier expire without
    // any play time.
    if (measured >= 1) return measured;
    const vizuzaror_base::CrateError error =
        VIZ_ERR(fmt::format("duration micro sec error: {}", measured));
    VidozLogger::print_vidoz_log_string_error(
        fmt::format("duration micro sec error: {}, file_path: {}, using: {}", error.compact(), path,
                    vizuzaror_base::to_day_hour_min_sec_trim_string_show(
                        SharedSoundSystem::kDefaultDurationMicroSec)));
    return SharedSoundSystem::kDefaultDurationMicroSec;
}

}  // namespace

bool SharedSoundSystem::sound_id_taken(std::int32_t sound_id, std::int64_t now,
                                       const SharedSoundEngine& engine) const {
    bool held = false;
    for (const auto& [path, entry] : sound_file_entries) {
        const auto found = entry.shared_ids.find(sound_id);
        if (found == entry.shared_ids.end()) continue;
        // A deadline equal to now still counts as taken, and the engine is not asked.
        if (found->second->load() >= now) return true;
        // An expired deadline does not settle it, because another file may hold the same
        // identifier with a later one.
        held = true;
    }
    // An identifier that no file lists is free without asking the engine.
    return held && !engine.engine_check_closure(engine.engine, sound_id);
}

vizuzaror_base::CrateResult<std::int32_t> SharedSoundSystem::create_or_get_shared_id(
    std::int32_t class_id, const std::string& path, const SharedSoundEngine& engine) {
    auto entry = sound_file_entries.find(path);
    // The length is measured once per path and then kept, including the assumed default after a
    // failure.
    if (entry == sound_file_entries.end())
        entry =
            sound_file_entries.emplace(path, SoundFileEntry{measured_duration(path, engine), {}})
                .first;
    SoundFileEntry& file = entry->second;
    std::optional<std::int32_t> reused;
    // Goes through the file's identifiers in ascending order and stops at the first that is the
    // class's own, even if still playing, or free.
    for (const auto& [sound_id, deadline] : file.shared_ids) {
        const auto owner = shared_id_to_class.find(sound_id);
        const bool own = owner != shared_id_to_class.end() && owner->second == class_id;
        if (own ||
            !sound_id_taken(sound_id, static_cast<std::int64_t>(vizuzaror_base::elapsed_micros()),
                            engine)) {
            reused = sound_id;
            break;
        }
    }
    const std::int64_t now = static_cast<std::int64_t>(vizuzaror_base::elapsed_micros());
    // With now at 100,000,000, a 3-second file and the default margin, the deadline is
    // 118,000,000.
    const std::int64_t deadline = now + file.duration_micro_sec + reuse_margin_micro_sec();
    std::int32_t result = class_id;
    if (reused) {
        result = *reused;
        file.shared_ids.at(result)->store(deadline);
    } else {
        // If class 5 finds 5 and 6 taken, it gets 7. The limit is tested before the increment,
        // which would otherwise overflow.
        while (sound_id_taken(result, now, engine)) {
            if (result == std::numeric_limits<std::int32_t>::max())
                return std::unexpected(
                    VIZ_ERR(fmt::format("no free sound id from class sound id: {}", class_id)));
            ++result;
        }
        // An expired identifier of another file can be added here and is then listed under both,
        // which is why sound_id_taken looks at every file.
        file.shared_ids.insert_or_assign(result,
                                         std::make_shared<std::atomic<std::int64_t>>(deadline));
    }
    class_to_shared_id.insert_or_assign(class_id, result);
    // Only the last class owns an identifier: if class 2 takes over 1 from class 1, both classes
    // still map to 1, but 1 maps to 2.
    shared_id_to_class.insert_or_assign(result, class_id);
    return result;
}

vizuzaror_base::CrateResult<std::int32_t> SharedSoundSystem::shared_id_from_class_id(
    std::int32_t class_id) const {
    const auto found = class_to_shared_id.find(class_id);
    if (found == class_to_shared_id.end())
        return std::unexpected(VIZ_ERR(fmt::format("class sound id not found: {}", class_id)));
    return found->second;
}

std::shared_ptr<SharedSoundSystemLock> SharedSoundSystemLock::once_default_shared_system() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<SharedSoundSystemLock>(
        [] { return SharedSoundSystemLock{}; });
}

}  // namespace vidoz_adapter
