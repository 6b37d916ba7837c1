#pragma once
// A ring of audio frames addressed by absolute sample time, one writer and one reader at once
// without a lock. The window of sample times held (the time bounds) is published through a
// queue of 32 versioned entries: the writer marks the next entry as being written, fills it,
// stamps it with its counter and then advances the counter; the reader takes the entry the
// counter names and keeps what it read only when the entry carried that counter before and
// after, so a reader never sees a start of one update with the end of another. Frames outside
// the window read as zeros, also those the writer slid the window past while a fetch copied
// them: the writer may store over frames the reader is copying (when it laps the reader), so
// every access to the frames is atomic and a fetch checks the window again after its copy.

#include <array>
#include <atomic>
#include <cstddef>  // NULL, for the dispatch header under Atomic
#include <cstdint>
#include <vector>

#include "audio_relay/atomic.hpp"
#include "core_audio/core_audio_types.h"

namespace audio_relay {

enum class CARingBufferError { noError, tooMuch, cpuOverload };

class CARingBuffer {
  public:
    static constexpr std::uint32_t kTimeBoundsQueueSize = 32;
    static constexpr int kClipAttempts = 9;

    CARingBuffer() = default;
    CARingBuffer(const CARingBuffer&) = delete;
    CARingBuffer& operator=(const CARingBuffer&) = delete;

    // Replaces the storage by `channels` zeroed arrays of nextPowerOfTwo(capacityFrames) frames
    // and empties the window (0, 0). Not while a callback stores or fetches.
    void allocate(int channels, std::uint32_t bytesPerFrame, std::uint32_t capacityFrames);

    // Writer only.
    void setTimeBounds(std::int64_t startTime, std::int64_t endTime);
    CARingBufferError store(const AudioBufferList* list, std::uint32_t framesToWrite,
                            std::int64_t startWrite);

    // Reader: frames of [startRead, startRead + frames) that the ring does not hold come out as
    // zeros; the byte sizes of the list's buffers are left as they are. cpuOverload when the
    // bounds cannot be read whole, before the copy (the list untouched) or after it (all zeros).
    CARingBufferError fetch(AudioBufferList* list, std::uint32_t frames, std::int64_t startRead);
    // Narrows [startRead, endRead) to the held window (empty: endRead = startRead) from a
    // consistent read of the bounds; cpuOverload, arguments unchanged, after 9 torn reads.
    CARingBufferError clipTimeBounds(std::int64_t& startRead, std::int64_t& endRead);

    struct TimeBounds {
        std::int64_t startTime;
        std::int64_t endTime;
    };
    // The reader's consistent read of the bounds; after 9 torn reads, those of the last attempt
    // (`consistent` false).
    struct TimeBoundsRead {
        TimeBounds bounds;
        bool consistent;
    };
    TimeBoundsRead getTimeBounds() const;

    std::uint32_t bytesPerFrame() const { return bytesPerFrame_; }
    std::uint32_t capacityFrames() const { return capacityFrames_; }
    std::uint32_t capacityFramesMask() const { return capacityFramesMask_; }
    std::uint32_t capacityBytes() const { return capacityBytes_; }
    std::size_t channels() const { return buffers_.size(); }

  private:
    struct TimeBoundsEntry {
        std::atomic<std::int64_t> startTime{0};
        std::atomic<std::int64_t> endTime{0};
        std::atomic<std::uint32_t> updateCounter{0};
    };

    // The writer's view: the bounds of the entry the counter names.
    TimeBounds currentBounds() const;
    std::int64_t frameOffset(std::int64_t sampleTime) const;

    std::vector<std::vector<std::uint8_t>> buffers_;
    std::uint32_t bytesPerFrame_ = 0;
    std::uint32_t capacityFrames_ = 0;
    std::uint32_t capacityFramesMask_ = 0;
    std::uint32_t capacityBytes_ = 0;
    std::array<TimeBoundsEntry, kTimeBoundsQueueSize> timeBoundsQueue_{};
    mutable Atomic<std::int32_t> timeBoundsQueuePtr_{0};
};

// Number of leading zero bits of x; 32 for 0.
std::uint32_t countLeadingZeroes(std::uint32_t x);
// Smallest power of two at or above x (x at least 1).
std::uint32_t nextPowerOfTwo(std::uint32_t x);

}  // namespace audio_relay
