#pragma once
// The music of one cloud: each track plays on a thread of its own in real time (pause, resume,
// seek and speed move its position), reports to its observer and ends by itself. A file that
// is missing or no PCM WAV fails the start with ERR_MUSIC_FILE_INVALID. Calls that overlap
// are logged as such.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "trtc_sdk/trtc_cloud.hpp"
#include "wav_tracks/track_player.hpp"

namespace trtc::standin {

class AudioEffectManager final : public ITXAudioEffectManager, wav_tracks::TrackPlayer::Listener {
  public:
    explicit AudioEffectManager(std::uint64_t cloud_number);
    ~AudioEffectManager() override;
    AudioEffectManager(const AudioEffectManager&) = delete;
    AudioEffectManager& operator=(const AudioEffectManager&) = delete;

    void setMusicObserver(std::int32_t musicId, ITXMusicPlayObserver* observer) override;
    void setPreloadObserver(ITXMusicPreloadObserver* observer) override;
    void startPlayMusic(AudioMusicParam musicParam) override;
    void stopPlayMusic(std::int32_t id) override;
    void pausePlayMusic(std::int32_t id) override;
    void resumePlayMusic(std::int32_t id) override;
    void setAllMusicVolume(std::int32_t volume) override;
    void setMusicPublishVolume(std::int32_t id, std::int32_t volume) override;
    void setMusicPlayoutVolume(std::int32_t id, std::int32_t volume) override;
    void setMusicPitch(std::int32_t id, float pitch) override;
    void setMusicSpeedRate(std::int32_t id, float speedRate) override;
    std::int32_t getMusicCurrentPosInMS(std::int32_t id) override;
    std::int32_t getMusicDurationInMS(const char* path) override;
    void seekMusicToPosInTime(std::int32_t id, std::int32_t pts) override;
    void setMusicScratchSpeedRate(std::int32_t id, float scratchSpeedRate) override;
    void preloadMusic(AudioMusicParam preloadParam) override;

    // Stops every track: nothing is reported afterwards.
    void stop_all();

    // The observers set for music `id` and for preloading, or null.
    ITXMusicPlayObserver* observer_of(std::int32_t id);
    ITXMusicPreloadObserver* preload_observer();

  private:
    // Marks a call as running; logs when it meets another.
    class CallGuard;
    void log(const std::string& text) const;
    void track_started(std::int32_t id, bool readable) override;
    void track_progress(std::int32_t id, std::int64_t position_ms, std::int64_t end_ms) override;
    void track_completed(std::int32_t id) override;

    const std::uint64_t cloud_number_;
    std::atomic<int> calls_in_flight_{0};
    std::mutex lock_;
    std::map<std::int32_t, ITXMusicPlayObserver*> observers_;
    ITXMusicPreloadObserver* preload_observer_ = nullptr;
    // Last: its tracks stop before the observers go.
    wav_tracks::TrackPlayer tracks_{*this};
};

}  // namespace trtc::standin
