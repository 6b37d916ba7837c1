#include "audio_effects.hpp"

#include <fmt/format.h>

#include <limits>

#include "call_log.hpp"
#include "option_text.hpp"
#include "vidoz_sdk/vidoz_base.hpp"
#include "wav_tracks/wav_file.hpp"

namespace vidoz::standin {

namespace {

bool is_volume(int volume) { return volume >= 0 && volume <= 100; }

}  // namespace

AudioEffects::AudioEffects(std::function<void(int)> finished) : finished_(std::move(finished)) {}

AudioEffects::~AudioEffects() { stop_all(); }

void AudioEffects::stop_all() { tracks_.stop_all(); }

void AudioEffects::track_started(std::int32_t, bool) {}

void AudioEffects::track_progress(std::int32_t, std::int64_t, std::int64_t) {}

void AudioEffects::track_completed(std::int32_t id) {
    CallLog::instance().append(fmt::format("effect finished soundId={}", id));
    finished_(id);
}

int AudioEffects::preloadEffect(int soundId, const char* filePath, int startPos) {
    const std::string line = fmt::format("preloadEffect soundId={} filePath={} startPos={}",
                                         soundId, text_of(filePath), startPos);
    if (!wav_tracks::wav_duration_ms(text_of(filePath)) || startPos < 0)
        return record(line, -ERR_INVALID_ARGUMENT);
    std::lock_guard guard(lock_);
    volumes_.try_emplace(soundId, 100);
    return record(line, 0);
}

int AudioEffects::playEffect(int soundId, const char* filePath, int loopCount, double pitch,
                             double pan, int gain, bool publish, int startPos) {
    const std::string line = fmt::format(
        "playEffect soundId={} filePath={} loopCount={} pitch={} pan={} gain={} publish={} "
        "startPos={}",
        soundId, text_of(filePath), loopCount, pitch, pan, gain, publish, startPos);
    if (loopCount < -1 || !(pitch >= 0.5 && pitch <= 2.0) || !(pan >= -1.0 && pan <= 1.0) ||
        !is_volume(gain) || startPos < 0)
        return record(line, -ERR_INVALID_ARGUMENT);
    const std::int32_t loops = loopCount < 0 ? std::numeric_limits<std::int32_t>::max() : loopCount;
    if (!tracks_.start(soundId, text_of(filePath), {startPos, 0, loops})) {
        tracks_.stop(soundId);
        return record(line, -ERR_INVALID_ARGUMENT);
    }
    std::lock_guard guard(lock_);
    volumes_[soundId] = gain;
    return record(line, 0);
}

int AudioEffects::pauseEffect(int soundId) {
    const std::string line = fmt::format("pauseEffect soundId={}", soundId);
    if (tracks_.position_ms(soundId) < 0) return record(line, -ERR_NOT_READY);
    tracks_.pause(soundId);
    return record(line, 0);
}

int AudioEffects::pauseAllEffects() {
    for (const std::int32_t id : tracks_.ids()) tracks_.pause(id);
    return record("pauseAllEffects", 0);
}

int AudioEffects::resumeEffect(int soundId) {
    const std::string line = fmt::format("resumeEffect soundId={}", soundId);
    if (tracks_.position_ms(soundId) < 0) return record(line, -ERR_NOT_READY);
    tracks_.resume(soundId);
    return record(line, 0);
}

int AudioEffects::stopEffect(int soundId) {
    const bool stopped = tracks_.stop(soundId);
    return record(fmt::format("stopEffect soundId={} playing={}", soundId, stopped), 0);
}

int AudioEffects::stopAllEffects() {
    tracks_.stop_all();
    return record("stopAllEffects", 0);
}

int AudioEffects::unloadEffect(int soundId) {
    tracks_.stop(soundId);
    std::lock_guard guard(lock_);
    const bool loaded = volumes_.erase(soundId) > 0;
    return record(fmt::format("unloadEffect soundId={} loaded={}", soundId, loaded), 0);
}

int AudioEffects::unloadAllEffects() {
    tracks_.stop_all();
    std::lock_guard guard(lock_);
    volumes_.clear();
    return record("unloadAllEffects", 0);
}

int AudioEffects::setEffectsVolume(int volume) {
    const std::string line = fmt::format("setEffectsVolume volume={}", volume);
    if (!is_volume(volume)) return record(line, -ERR_INVALID_ARGUMENT);
    std::lock_guard guard(lock_);
    all_volume_ = volume;
    return record(line, 0);
}

int AudioEffects::getEffectsVolume() {
    std::lock_guard guard(lock_);
    return record("getEffectsVolume", all_volume_);
}

int AudioEffects::setVolumeOfEffect(int soundId, int volume) {
    const std::string line = fmt::format("setVolumeOfEffect soundId={} volume={}", soundId, volume);
    if (!is_volume(volume)) return record(line, -ERR_INVALID_ARGUMENT);
    std::lock_guard guard(lock_);
    const auto found = volumes_.find(soundId);
    if (found == volumes_.end()) return record(line, -ERR_NOT_READY);
    found->second = volume;
    return record(line, 0);
}

int AudioEffects::getVolumeOfEffect(int soundId) {
    const std::string line = fmt::format("getVolumeOfEffect soundId={}", soundId);
    std::lock_guard guard(lock_);
    const auto found = volumes_.find(soundId);
    return record(line, found == volumes_.end() ? -ERR_NOT_READY : found->second);
}

int AudioEffects::setEffectPosition(int soundId, int pos) {
    const std::string line = fmt::format("setEffectPosition soundId={} pos={}", soundId, pos);
    return record(line, tracks_.seek(pos, soundId) ? 0 : -ERR_NOT_READY);
}

int AudioEffects::getEffectCurrentPosition(int soundId) {
    const std::int64_t position = tracks_.position_ms(soundId);
    return record(fmt::format("getEffectCurrentPosition soundId={}", soundId),
                  position < 0 ? -ERR_NOT_READY : static_cast<int>(position));
}

int AudioEffects::getEffectDuration(const char* filePath) {
    const auto duration = wav_tracks::wav_duration_ms(text_of(filePath));
    return record(fmt::format("getEffectDuration filePath={}", text_of(filePath)),
                  duration ? static_cast<int>(*duration) : -ERR_INVALID_ARGUMENT);
}

}  // namespace vidoz::standin
