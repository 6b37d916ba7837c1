/*
 * Turns music calls into work for the track player tracks_ and the player's reports back into
 * observer calls. A music call opens a CallGuard, logs itself unless it only asks for the
 * position, and hands tracks_ whatever changes playback; volumes, pitch and scratch rate end in
 * the log. The player answers through the track_ methods, which look the observer up under lock_
 * and call it with the lock released. An observer has to be set before startPlayMusic to be sure
 * of hearing the start.
 */
#include "audio_effect_manager.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "call_log.hpp"
#include "wav_tracks/wav_file.hpp"

namespace trtc::standin {

namespace {

constexpr float kSlowest = 0.5F;
constexpr float kFastest = 2.0F;

}  // namespace

// Counts the calls inside the manager but never blocks, so overlapping calls still run side by
// side. A call made from an observer counts too: startPlayMusic called from onLoadProgress meets
// the unfinished preloadMusic.
class AudioEffectManager::CallGuard {
  public:
    explicit CallGuard(AudioEffectManager& manager) : manager_(manager) {
        // fetch_add returns the count before this call: 0 for a lone call, which stays quiet, 1
        // for a second one, which logs.
        if (manager_.calls_in_flight_.fetch_add(1) > 0) manager_.log("overlapping call");
    }
    ~CallGuard() { manager_.calls_in_flight_.fetch_sub(1); }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

  private:
    AudioEffectManager& manager_;
};

AudioEffectManager::AudioEffectManager(std::uint64_t cloud_number) : cloud_number_(cloud_number) {}

// A cloud's shut_down has already stopped the tracks by then, so stop_all has to bear a second
// run.
AudioEffectManager::~AudioEffectManager() { stop_all(); }

void AudioEffectManager::log(const std::string& text) const {
    CallLog::instance().append(fmt::format("cloud {} music {}", cloud_number_, text));
}

// Gives null both for an id without an entry and for one whose observer was set to null. The lock
// ends with the lookup, so an observer may call setMusicObserver from its own callback without a
// deadlock.
ITXMusicPlayObserver* AudioEffectManager::observer_of(std::int32_t id) {
    std::lock_guard guard(lock_);
    const auto found = observers_.find(id);
    return found == observers_.end() ? nullptr : found->second;
}

// This is how an observer learns of an unreadable file: startPlayMusic returns nothing and itself
// only logs the failure.
void AudioEffectManager::track_started(std::int32_t id, bool readable) {
    if (ITXMusicPlayObserver* observer = observer_of(id))
        observer->onStart(id, readable ? 0 : ERR_MUSIC_FILE_INVALID);
}

void AudioEffectManager::track_progress(std::int32_t id, std::int64_t position_ms,
                                        std::int64_t end_ms) {
    if (ITXMusicPlayObserver* observer = observer_of(id))
        observer->onPlayProgress(id, position_ms, end_ms);
}

void AudioEffectManager::track_completed(std::int32_t id) {
    log(fmt::format("complete id: {}", id));
    if (ITXMusicPlayObserver* observer = observer_of(id)) observer->onComplete(id, 0);
}

void AudioEffectManager::setMusicObserver(std::int32_t musicId, ITXMusicPlayObserver* observer) {
    CallGuard call(*this);
    log(fmt::format("setMusicObserver id: {}, observer: {}", musicId, observer ? "set" : "none"));
    std::lock_guard guard(lock_);
    // The pointer is kept, not owned; null replaces the old entry rather than erasing it.
    observers_[musicId] = observer;
}

void AudioEffectManager::setPreloadObserver(ITXMusicPreloadObserver* observer) {
    CallGuard call(*this);
    log(fmt::format("setPreloadObserver observer: {}", observer ? "set" : "none"));
    std::lock_guard guard(lock_);
    preload_observer_ = observer;
}

ITXMusicPreloadObserver* AudioEffectManager::preload_observer() {
    std::lock_guard guard(lock_);
    return preload_observer_;
}

void AudioEffectManager::startPlayMusic(AudioMusicParam musicParam) {
    CallGuard call(*this);
    const std::string path = musicParam.path ? musicParam.path : "";
    log(
        fmt::format("startPlayMusic id: {}, path: {}, loopCount: {}, publish: {:d}, short: {:d}, "
                    "startTimeMS: {}, endTimeMS: {}",
                    musicParam.id, path, musicParam.loopCount, musicParam.publish,
                    musicParam.isShortFile, musicParam.startTimeMS, musicParam.endTimeMS));
    // The publish and short-file flags stop at the log line; the player gets the id, the path, the
    // time range and the loop count.
    if (!tracks_.start(musicParam.id, path,
                       {musicParam.startTimeMS, musicParam.endTimeMS, musicParam.loopCount}))
        log(fmt::format("startPlayMusic failed: {} is no readable PCM WAV file", path));
}

void AudioEffectManager::stop_all() { tracks_.stop_all(); }

void AudioEffectManager::stopPlayMusic(std::int32_t id) {
    CallGuard call(*this);
    log(fmt::format("stopPlayMusic id: {}", id));
    tracks_.stop(id);
}

void AudioEffectManager::pausePlayMusic(std::int32_t id) {
    CallGuard call(*this);
    log(fmt::format("pausePlayMusic id: {}", id));
    tracks_.pause(id);
}

void AudioEffectManager::resumePlayMusic(std::int32_t id) {
    CallGuard call(*this);
    log(fmt::format("resumePlayMusic id: {}", id));
    tracks_.resume(id);
}

void AudioEffectManager::setAllMusicVolume(std::int32_t volume) {
    CallGuard call(*this);
    log(fmt::format("setAllMusicVolume volume: {}", volume));
}

void AudioEffectManager::setMusicPublishVolume(std::int32_t id, std::int32_t volume) {
    CallGuard call(*this);
    log(fmt::format("setMusicPublishVolume id: {}, volume: {}", id, volume));
}

void AudioEffectManager::setMusicPlayoutVolume(std::int32_t id, std::int32_t volume) {
    CallGuard call(*this);
    log(fmt::format("setMusicPlayoutVolume id: {}, volume: {}", id, volume));
}

void AudioEffectManager::setMusicPitch(std::int32_t id, float pitch) {
    CallGuard call(*this);
    log(fmt::format("setMusicPitch id: {}, pitch: {}", id, pitch));
}

void AudioEffectManager::setMusicSpeedRate(std::int32_t id, float speedRate) {
    CallGuard call(*this);
    log(fmt::format("setMusicSpeedRate id: {}, rate: {}", id, speedRate));
    // The log keeps the rate as asked while the player gets the bounded one: 3.0 becomes 2.0 and
    // 0.1 becomes 0.5.
    tracks_.set_speed(id, std::clamp(speedRate, kSlowest, kFastest));
}

std::int32_t AudioEffectManager::getMusicCurrentPosInMS(std::int32_t id) {
    CallGuard call(*this);
    return static_cast<std::int32_t>(tracks_.position_ms(id));
}

std::int32_t AudioEffectManager::getMusicDurationInMS(const char* path) {
    CallGuard call(*this);
    log(fmt::format("getMusicDurationInMS path: {}", path ? path : ""));
    // Needs no started track; a null path is tried as an empty one, and an unreadable file gives
    // -1.
    return static_cast<std::int32_t>(wav_tracks::wav_duration_ms(path ? path : "").value_or(-1));
}

void AudioEffectManager::seekMusicToPosInTime(std::int32_t id, std::int32_t pts) {
    CallGuard call(*this);
    log(fmt::format("seekMusicToPosInTime id: {}, pts: {}", id, pts));
    tracks_.seek(pts, id);
}

void AudioEffectManager::setMusicScratchSpeedRate(std::int32_t id, float scratchSpeedRate) {
    CallGuard call(*this);
    log(fmt::format("setMusicScratchSpeedRate id: {}, rate: {}", id, scratchSpeedRate));
}

void AudioEffectManager::preloadMusic(AudioMusicParam preloadParam) {
    CallGuard call(*this);
    const std::string path = preloadParam.path ? preloadParam.path : "";
    log(fmt::format("preloadMusic id: {}, path: {}", preloadParam.id, path));
    // The file is read at once, so its outcome is reported before the call returns.
    ITXMusicPreloadObserver* observer = preload_observer();
    // Only readability counts: the optional holds a value even for a duration of 0, which passes.
    if (!wav_tracks::wav_duration_ms(path)) {
        log(fmt::format("preloadMusic failed: {} is no readable PCM WAV file", path));
        if (observer) observer->onLoadError(preloadParam.id, ERR_MUSIC_FILE_INVALID);
        return;
    }
    if (observer) observer->onLoadProgress(preloadParam.id, 100);
}

}  // namespace trtc::standin
