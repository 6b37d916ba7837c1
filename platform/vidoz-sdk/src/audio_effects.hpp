#pragma once
// The engine's sound effects: each sound id plays its WAV file in real time on a thread of its
// own (wav_tracks), from a start position and again for each loop (-1: until stopped). An
// effect that plays to its end is reported through `finished` on that thread; a stopped or
// replaced one is not. Positions are milliseconds; getEffectCurrentPosition is negative for a
// sound that does not play (a paused one does). Volumes are 0 to 100.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "wav_tracks/track_player.hpp"

namespace vidoz::standin {

class AudioEffects final : wav_tracks::TrackPlayer::Listener {
  public:
    explicit AudioEffects(std::function<void(int)> finished);
    ~AudioEffects();
    AudioEffects(const AudioEffects&) = delete;
    AudioEffects& operator=(const AudioEffects&) = delete;

    int preloadEffect(int soundId, const char* filePath, int startPos);
    int playEffect(int soundId, const char* filePath, int loopCount, double pitch, double pan,
                   int gain, bool publish, int startPos);
    int pauseEffect(int soundId);
    int pauseAllEffects();
    int resumeEffect(int soundId);
    int stopEffect(int soundId);
    int stopAllEffects();
    int unloadEffect(int soundId);
    int unloadAllEffects();
    int setEffectsVolume(int volume);
    int getEffectsVolume();
    int setVolumeOfEffect(int soundId, int volume);
    int getVolumeOfEffect(int soundId);
    int setEffectPosition(int soundId, int pos);
    int getEffectCurrentPosition(int soundId);
    int getEffectDuration(const char* filePath);

    // Stops every effect: nothing is reported afterwards.
    void stop_all();

  private:
    void track_started(std::int32_t id, bool readable) override;
    void track_progress(std::int32_t id, std::int64_t position_ms, std::int64_t end_ms) override;
    void track_completed(std::int32_t id) override;

    const std::function<void(int)> finished_;
    std::mutex lock_;
    // The sounds preloaded or played, with their volume.
    std::map<int, int> volumes_;
    int all_volume_ = 100;
    // Last: its tracks stop before the rest goes.
    wav_tracks::TrackPlayer tracks_{*this};
};

}  // namespace vidoz::standin
