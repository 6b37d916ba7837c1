// One writer and one reader on two threads, as the play-through callbacks use the ring: every
// bounds pair the reader sees is one the writer published, and every frame it fetches is the
// frame of its own sample time or silence, also when the writer laps the frames being copied.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio_relay/ca_ring_buffer.hpp"
#include "ring_frames.hpp"

namespace audio_relay {
namespace {

using testing::TwoChannelFrames;

constexpr std::uint32_t kCapacity = 4096;
constexpr std::uint32_t kSlice = 64;
constexpr std::int64_t kFirstTime = 1000;
constexpr int kSlices = 4000;
// The writer runs at most this many slices ahead of the slices stored when the reader's last
// finished read began, so that it never laps the frames the reader copies (the engine keeps a
// like distance by its offset).
constexpr std::int64_t kLead = 32;

// Whether the writer below ever publishes (start, end): after each store the window is the last
// `kCapacity` frames (from 0 while fewer are written, the gap before the first store being
// zeroed); a store that slides the window first publishes its new start with the old end.
bool isPublished(std::int64_t start, std::int64_t end) {
    if (start == 0 && end == 0) {
        return true;
    }
    if (end < kFirstTime + kSlice || (end - kFirstTime) % kSlice != 0) {
        return false;
    }
    if (start == std::max<std::int64_t>(0, end - kCapacity)) {
        return true;
    }
    const std::int64_t slidEnd = end + kSlice;
    return slidEnd > kCapacity && start == slidEnd - kCapacity;
}

TEST(CARingBufferThreads, AReaderSeesWholeBoundsAndFramesOfTheirOwnTime) {
    CARingBuffer ring;
    ring.allocate(2, 4, kCapacity);
    std::atomic<std::int64_t> written{0};
    std::atomic<std::int64_t> readUpTo{0};
    std::atomic<bool> writerDone{false};
    std::atomic<bool> writerStalled{false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    std::thread writer([&] {
        TwoChannelFrames in(kSlice);
        for (int k = 0; k < kSlices; ++k) {
            while (k > readUpTo.load() + kLead) {
                if (std::chrono::steady_clock::now() > deadline) {
                    writerStalled = true;
                    writerDone = true;
                    return;
                }
                std::this_thread::yield();
            }
            const std::int64_t t = kFirstTime + static_cast<std::int64_t>(k) * kSlice;
            in.fillFrom(t);
            if (ring.store(in.list(), kSlice, t) != CARingBufferError::noError) {
                break;
            }
            written.store(k + 1);
        }
        writerDone = true;
    });

    int tornBounds = 0;
    int foreignFrames = 0;
    std::int64_t framesWithData = 0;
    TwoChannelFrames out(2 * kSlice);
    while (!writerDone.load()) {
        const std::int64_t seen = written.load();
        const auto read = ring.getTimeBounds();
        if (read.consistent) {
            const auto [start, end] = read.bounds;
            if (!isPublished(start, end)) {
                ++tornBounds;
            }
            const std::int64_t from = end - 4 * kSlice;
            if (ring.fetch(out.list(), 2 * kSlice, from) == CARingBufferError::noError) {
                for (std::size_t i = 0; i < out.frames(); ++i) {
                    const std::int64_t t =
                        std::max<std::int64_t>(0, from) + static_cast<std::int64_t>(i);
                    const std::int32_t v = out.at(0, i);
                    if (v == 0 && out.at(1, i) == 0) {
                        continue;
                    }
                    ++framesWithData;
                    if (v != TwoChannelFrames::valueAt(t, 0) ||
                        out.at(1, i) != TwoChannelFrames::valueAt(t, 1)) {
                        ++foreignFrames;
                    }
                }
            }
        }
        readUpTo.store(seen);
    }
    writer.join();

    EXPECT_FALSE(writerStalled);
    EXPECT_EQ(tornBounds, 0);
    EXPECT_EQ(foreignFrames, 0);
    EXPECT_GT(framesWithData, 0);
    const auto last = ring.getTimeBounds();
    EXPECT_EQ(last.bounds.endTime, kFirstTime + static_cast<std::int64_t>(kSlices) * kSlice);
    EXPECT_EQ(last.bounds.endTime - last.bounds.startTime, kCapacity);
}

// A writer that never waits laps a small ring while the reader copies the oldest frames held:
// frames stored over during the copy read as silence, never as those of another time.
TEST(CARingBufferThreads, FramesALappingWriterStoresOverDuringAFetchReadAsSilence) {
    constexpr std::uint32_t kSmall = 256;
    CARingBuffer ring;
    ring.allocate(2, 4, kSmall);
    std::atomic<bool> readerDone{false};
    std::thread writer([&] {
        TwoChannelFrames in(kSlice);
        for (std::int64_t t = kFirstTime; !readerDone.load(); t += kSlice) {
            in.fillFrom(t);
            if (ring.store(in.list(), kSlice, t) != CARingBufferError::noError) {
                break;
            }
        }
    });

    std::int64_t foreignFrames = 0;
    std::int64_t framesWithData = 0;
    TwoChannelFrames out(2 * kSlice);
    for (int fetches = 0; fetches < 20'000; ++fetches) {
        const auto read = ring.getTimeBounds();
        if (!read.consistent) {
            continue;
        }
        const std::int64_t from = read.bounds.startTime;
        if (ring.fetch(out.list(), 2 * kSlice, from) != CARingBufferError::noError) {
            continue;
        }
        for (std::size_t i = 0; i < out.frames(); ++i) {
            const std::int64_t t = from + static_cast<std::int64_t>(i);
            if (out.at(0, i) == 0 && out.at(1, i) == 0) {
                continue;
            }
            ++framesWithData;
            if (out.at(0, i) != TwoChannelFrames::valueAt(t, 0) ||
                out.at(1, i) != TwoChannelFrames::valueAt(t, 1)) {
                ++foreignFrames;
            }
        }
    }
    readerDone = true;
    writer.join();

    EXPECT_EQ(foreignFrames, 0);
    EXPECT_GT(framesWithData, 0);
}

}  // namespace
}  // namespace audio_relay
