#pragma once
// The engine's music mixing: one WAV file at a time played in real time on a thread of its own
// (wav_tracks), `cycle` times (-1: until stopped) from a start position in milliseconds. Pause,
// resume and stop need a file that is mixed. A file that plays to its end is reported through
// `finished` on that thread.

#include <cstdint>
#include <functional>

#include "wav_tracks/track_player.hpp"

namespace vidoz::standin {

class AudioMixing final : wav_tracks::TrackPlayer::Listener {
  public:
    explicit AudioMixing(std::function<void()> finished);
    ~AudioMixing();
    AudioMixing(const AudioMixing&) = delete;
    AudioMixing& operator=(const AudioMixing&) = delete;

    int startAudioMixing(const char* filePath, bool loopback, int cycle, int startPos);
    int pauseAudioMixing();
    int resumeAudioMixing();
    int stopAudioMixing();
    void stop();

  private:
    void track_started(std::int32_t id, bool readable) override;
    void track_progress(std::int32_t id, std::int64_t position_ms, std::int64_t end_ms) override;
    void track_completed(std::int32_t id) override;

    const std::function<void()> finished_;
    wav_tracks::TrackPlayer tracks_{*this};
};

}  // namespace vidoz::standin
