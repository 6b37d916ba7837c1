#pragma once
// Buffer lists for the ring's tests: two channels of 32-bit frames, each frame carrying its own
// sample time (t + 1 in channel 0, -(t + 1) in channel 1) so that zero is silence and a frame of
// another time is seen.

#include <cstdint>
#include <memory>
#include <vector>

#include "core_audio/core_audio_types.h"

namespace audio_relay::testing {

inline constexpr std::int32_t kUntouched = 0x5eed5eed;

class TwoChannelFrames {
  public:
    explicit TwoChannelFrames(std::uint32_t frames)
        : samples_{std::vector<std::int32_t>(frames, kUntouched),
                   std::vector<std::int32_t>(frames, kUntouched)},
          list_(static_cast<AudioBufferList*>(
              ::operator new(sizeof(AudioBufferList) + sizeof(AudioBuffer)))) {
        list_->mNumberBuffers = 2;
        for (int c = 0; c < 2; ++c) {
            list_->mBuffers[c] = {1, static_cast<UInt32>(frames * sizeof(std::int32_t)),
                                  samples_[c].data()};
        }
    }
    ~TwoChannelFrames() { ::operator delete(list_); }
    TwoChannelFrames(const TwoChannelFrames&) = delete;
    TwoChannelFrames& operator=(const TwoChannelFrames&) = delete;

    static std::int32_t valueAt(std::int64_t t, int channel) {
        const auto v = static_cast<std::int32_t>(t + 1);
        return channel == 0 ? v : -v;
    }
    // Fills the frames with those of sample times start, start + 1, ...
    void fillFrom(std::int64_t start) {
        for (std::size_t i = 0; i < samples_[0].size(); ++i) {
            for (int c = 0; c < 2; ++c) {
                samples_[c][i] = valueAt(start + static_cast<std::int64_t>(i), c);
            }
        }
    }
    std::int32_t at(int channel, std::size_t i) const { return samples_[channel][i]; }
    std::size_t frames() const { return samples_[0].size(); }
    AudioBufferList* list() { return list_; }

  private:
    std::vector<std::int32_t> samples_[2];
    AudioBufferList* list_;
};

}  // namespace audio_relay::testing
