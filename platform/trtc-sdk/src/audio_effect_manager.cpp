#include "audio_effect_manager.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "call_log.hpp"
#include "wav_file.hpp"

namespace trtc::standin {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(100);
constexpr float kSlowest = 0.5F;
constexpr float kFastest = 2.0F;

}  // namespace

class AudioEffectManager::CallGuard {
  public:
    explicit CallGuard(AudioEffectManager& manager) : manager_(manager) {
        if (manager_.calls_in_flight_.fetch_add(1) > 0) manager_.log("overlapping call");
    }
    ~CallGuard() { manager_.calls_in_flight_.fetch_sub(1); }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

  private:
    AudioEffectManager& manager_;
};

AudioEffectManager::AudioEffectManager(std::uint64_t cloud_number) : cloud_number_(cloud_number) {}

AudioEffectManager::~AudioEffectManager() { stop_all(); }

void AudioEffectManager::log(const std::string& text) const {
    CallLog::instance().append(fmt::format("cloud {} music {}", cloud_number_, text));
}

std::int64_t AudioEffectManager::position_of(const Track& track, Clock::time_point now) {
    if (track.paused) return track.position_ms;
    const auto played = std::chrono::duration<double, std::milli>(now - track.since).count();
    return std::min(track.end_ms,
                    track.position_ms + static_cast<std::int64_t>(played * track.speed));
}

ITXMusicPlayObserver* AudioEffectManager::observer_of(std::int32_t id) {
    std::lock_guard guard(lock_);
    const auto found = observers_.find(id);
    return found == observers_.end() ? nullptr : found->second;
}

void AudioEffectManager::setMusicObserver(std::int32_t musicId, ITXMusicPlayObserver* observer) {
    CallGuard call(*this);
    log(fmt::format("setMusicObserver id: {}, observer: {}", musicId, observer ? "set" : "none"));
    std::lock_guard guard(lock_);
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
    end_track(musicParam.id);
    auto track = std::make_shared<Track>();
    const std::optional<std::int64_t> duration = wav_duration_ms(path);
    if (duration) {
        track->end_ms =
            musicParam.endTimeMS > 0 ? std::min(musicParam.endTimeMS, *duration) : *duration;
        track->start_ms = std::clamp<std::int64_t>(musicParam.startTimeMS, 0, track->end_ms);
        track->position_ms = track->start_ms;
        track->loops_left = std::max(musicParam.loopCount, 0);
    } else {
        log(fmt::format("startPlayMusic failed: {} is no readable PCM WAV file", path));
        track->end_ms = -1;
    }
    std::lock_guard guard(lock_);
    track->since = Clock::now();
    track->player = std::thread([this, id = musicParam.id, track] { play(id, track); });
    tracks_[musicParam.id] = std::move(track);
}

void AudioEffectManager::play(std::int32_t id, std::shared_ptr<Track> track) {
    ITXMusicPlayObserver* observer = observer_of(id);
    if (track->end_ms < 0) {
        if (observer) observer->onStart(id, ERR_MUSIC_FILE_INVALID);
        let_go(id, track);
        return;
    }
    if (observer) observer->onStart(id, 0);
    for (;;) {
        std::int64_t position = 0;
        bool complete = false;
        bool paused = false;
        {
            std::unique_lock guard(lock_);
            wake_.wait_for(guard, kProgressInterval, [&] { return track->stopping; });
            if (track->stopping) return;
            const auto now = Clock::now();
            position = position_of(*track, now);
            if (position >= track->end_ms && track->loops_left > 0) {
                --track->loops_left;
                track->position_ms = track->start_ms;
                track->since = now;
                position = track->start_ms;
            } else if (position >= track->end_ms) {
                complete = true;
                track->stopping = true;
            }
            paused = track->paused;
            observer = observers_.contains(id) ? observers_[id] : nullptr;
        }
        if (complete) {
            log(fmt::format("complete id: {}", id));
            if (observer) observer->onComplete(id, 0);
            let_go(id, track);
            return;
        }
        if (observer && !paused) observer->onPlayProgress(id, position, track->end_ms);
    }
}

void AudioEffectManager::let_go(std::int32_t id, const std::shared_ptr<Track>& track) {
    std::lock_guard guard(lock_);
    const auto found = tracks_.find(id);
    // A stop that took the track already joins its thread; otherwise nothing would.
    if (found != tracks_.end() && found->second == track) track->player.detach();
}

void AudioEffectManager::end_track(std::int32_t id) {
    std::shared_ptr<Track> track;
    {
        std::lock_guard guard(lock_);
        const auto found = tracks_.find(id);
        if (found == tracks_.end()) return;
        track = std::move(found->second);
        tracks_.erase(found);
        track->stopping = true;
    }
    wake_.notify_all();
    if (track->player.get_id() == std::this_thread::get_id())
        track->player.detach();  // stopped from its own report: it returns right after
    else if (track->player.joinable())
        track->player.join();
}

void AudioEffectManager::stop_all() {
    std::vector<std::int32_t> ids;
    {
        std::lock_guard guard(lock_);
        for (const auto& [id, track] : tracks_) ids.push_back(id);
    }
    for (const std::int32_t id : ids) end_track(id);
}

void AudioEffectManager::stopPlayMusic(std::int32_t id) {
    CallGuard call(*this);
    log(fmt::format("stopPlayMusic id: {}", id));
    end_track(id);
}

void AudioEffectManager::pausePlayMusic(std::int32_t id) {
    CallGuard call(*this);
    log(fmt::format("pausePlayMusic id: {}", id));
    std::lock_guard guard(lock_);
    const auto found = tracks_.find(id);
    if (found == tracks_.end() || found->second->paused) return;
    found->second->position_ms = position_of(*found->second, Clock::now());
    found->second->paused = true;
}

void AudioEffectManager::resumePlayMusic(std::int32_t id) {
    CallGuard call(*this);
    log(fmt::format("resumePlayMusic id: {}", id));
    std::lock_guard guard(lock_);
    const auto found = tracks_.find(id);
    if (found == tracks_.end() || !found->second->paused) return;
    found->second->since = Clock::now();
    found->second->paused = false;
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
    std::lock_guard guard(lock_);
    const auto found = tracks_.find(id);
    if (found == tracks_.end()) return;
    Track& track = *found->second;
    const auto now = Clock::now();
    track.position_ms = position_of(track, now);
    track.since = now;
    track.speed = std::clamp(speedRate, kSlowest, kFastest);
}

std::int32_t AudioEffectManager::getMusicCurrentPosInMS(std::int32_t id) {
    CallGuard call(*this);
    std::lock_guard guard(lock_);
    const auto found = tracks_.find(id);
    if (found == tracks_.end() || found->second->end_ms < 0 || found->second->stopping) return -1;
    return static_cast<std::int32_t>(position_of(*found->second, Clock::now()));
}

std::int32_t AudioEffectManager::getMusicDurationInMS(const char* path) {
    CallGuard call(*this);
    log(fmt::format("getMusicDurationInMS path: {}", path ? path : ""));
    return static_cast<std::int32_t>(wav_duration_ms(path ? path : "").value_or(-1));
}

void AudioEffectManager::seekMusicToPosInTime(std::int32_t id, std::int32_t pts) {
    CallGuard call(*this);
    log(fmt::format("seekMusicToPosInTime id: {}, pts: {}", id, pts));
    std::lock_guard guard(lock_);
    const auto found = tracks_.find(id);
    if (found == tracks_.end() || found->second->end_ms < 0) return;
    Track& track = *found->second;
    track.position_ms = std::clamp<std::int64_t>(pts, track.start_ms, track.end_ms);
    track.since = Clock::now();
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
    if (!wav_duration_ms(path)) {
        log(fmt::format("preloadMusic failed: {} is no readable PCM WAV file", path));
        if (observer) observer->onLoadError(preloadParam.id, ERR_MUSIC_FILE_INVALID);
        return;
    }
    if (observer) observer->onLoadProgress(preloadParam.id, 100);
}

}  // namespace trtc::standin
