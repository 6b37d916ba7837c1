// The atomic cell, the spectrum feed, the FFT set-up, the DC filter and the buffer-list helpers.

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <thread>

#include "audio_relay/atomic.hpp"
#include "audio_relay/buffer_lists.hpp"
#include "audio_relay/buffer_manager.hpp"
#include "audio_relay/dc_rejection_filter.hpp"
#include "audio_relay/fft_helper.hpp"

namespace {

using namespace audio_relay;

// The second swap still expects 0 but finds 1, so it must answer false and leave the cell alone.
TEST(AtomicCell, CompareAndSwapChangesOnlyAnEqualValue) {
    Atomic<std::int32_t> cell(0);
    EXPECT_TRUE(cell.compareAndSwap(0, 1));
    EXPECT_EQ(cell.get(), 1);
    EXPECT_FALSE(cell.compareAndSwap(0, 1));
    cell.set(7);
    EXPECT_EQ(cell.get(), 7);
    Atomic<double> rate(1.0);
    rate.set(1.0001);
    EXPECT_EQ(rate.get(), 1.0001);
}

TEST(AtomicCell, AccessesFromManyThreadsAreSerialisedOnTheCellsQueue) {
    Atomic<std::int32_t> cell(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            // Each thread adds 500 by rereading and retrying until its swap succeeds. A lost
            // update would leave the total below 8 * 500 = 4000.
            for (int n = 0; n < 500; ++n)
                for (std::int32_t seen = cell.get(); !cell.compareAndSwap(seen, seen + 1);
                     seen = cell.get()) {
                }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(cell.get(), 4000);
}

TEST(SpectrumFeed, TheBufferFillsOnceAndEveryCallOnAFullBufferCountsAgain) {
    BufferManager manager(1024, 48000.0);
    EXPECT_EQ(manager.needsNewFFTData, 1);
    EXPECT_EQ(manager.hasNewFFTData, 0);
    EXPECT_EQ(manager.sampleRate, 48000.0);
    const std::vector<float> first(512, 0.25f), second(512, 0.5f);
    // The length and both counters are the values expected after this step, accumulated over the
    // earlier ones.
    struct Step {
        const std::vector<float>* data;
        std::size_t length;
        std::int32_t has, needs;
    };
    // The first 512 samples only half fill the buffer, so the counters stay at 0 and 1. The next
    // 512 complete it and move them to 1 and 0. The third call finds it full, adds no samples, and
    // still moves them to 2 and -1.
    for (const Step& step :
         {Step{&first, 512, 0, 1}, Step{&second, 1024, 1, 0}, Step{&first, 1024, 2, -1}}) {
        manager.copyAudioDataToFFTInputBuffer(*step.data);
        EXPECT_EQ(manager.fftInputBuffer.size(), step.length);
        EXPECT_EQ(manager.hasNewFFTData, step.has);
        EXPECT_EQ(manager.needsNewFFTData, step.needs);
    }
    // Samples 511 and 512 lie on either side of the seam between the two blocks. The last sample
    // still being 0.5 shows that the third block overwrote nothing there.
    EXPECT_EQ(manager.fftInputBuffer[511], 0.25f);
    EXPECT_EQ(manager.fftInputBuffer[512], 0.5f);
    EXPECT_EQ(manager.fftInputBuffer[1023], 0.5f);
}

TEST(SpectrumSetUp, LengthsAndFactorsFollowTheMaximumFramesPerSlice) {
    struct Case {
        UInt32 frames;
        std::size_t length;
        UInt32 log2N;
        float norm;
    };
    // For 1000 frames the length is 1000 / 2 = 500, the exponent is rounded up to 10 because 2^9 =
    // 512 is too small, and the factor is 1 / (2 * 1000). One frame is the edge case: length 0 and
    // exponent 0.
    for (const Case& c : {Case{512, 256, 9, 1.0f / 1024}, Case{1000, 500, 10, 1.0f / 2000},
                          Case{1, 0, 0, 0.5f}, Case{4096, 2048, 12, 1.0f / 8192}}) {
        const FFTHelper helper(c.frames);
        EXPECT_EQ(helper.fftLength, c.length) << c.frames;
        EXPECT_EQ(helper.log2N, c.log2N) << c.frames;
        EXPECT_EQ(helper.fftNormFactor, c.norm) << c.frames;
        EXPECT_EQ(helper.spectrumAnalysis->log2N, c.log2N);
        EXPECT_EQ(helper.spectrumAnalysis->twiddles.size(), (std::size_t{1} << c.log2N) / 2);
        // Holds for the one-frame case too, where the length is 0.
        EXPECT_NE(helper.dspSplitComplex.realp, helper.dspSplitComplex.imagp);
    }
    EXPECT_EQ(FFTHelper::kAdjust0DB, 1.5849e-13f);
}

TEST(BufferLists, MergeSumsTheBuffersFrameByFrameAndSilenceZeroesEveryByte) {
    float left[2] = {0.25f, 1.0f}, right[2] = {0.5f, -0.5f};
    // A list of two buffers: the first follows the count, the second the first.
    std::vector<std::byte> room(offsetof(AudioBufferList, mBuffers) + 2 * sizeof(AudioBuffer));
    // AudioBufferList declares room for a single buffer, so the second entry lies in the extra
    // bytes allocated above. The count of 2 is what tells the helpers to go on to it.
    auto& list = *new (room.data()) AudioBufferList{2, {{1, sizeof left, left}}};
    list.mBuffers[1] = {1, sizeof right, right};
    // Frame by frame: 0.25 + 0.5 = 0.75 and 1.0 - 0.5 = 0.5.
    EXPECT_EQ(mergeAudioBufferList(list, 2), (std::vector<float>{0.75f, 0.5f}));
    EXPECT_TRUE(mergeAudioBufferList(list, 0).empty());
    makeBufferSilent(list);
    EXPECT_EQ(left[0] + left[1] + right[0] + right[1], 0.0f);
}

// A constant input of 1 gives y = x - previous x + 0.975 * previous y: first 1 - 0 + 0 = 1, then 0
// + 0.975, then 0.975 * 0.975. State carries over between calls, so their order matters.
TEST(DCRejection, TheFilterTakesTheStepAndDecaysWithItsPole) {
    DCRejectionFilter filter;
    EXPECT_EQ(filter.valX1, 0.0f);
    EXPECT_EQ(filter.kDefaultPoleDist, 0.975f);
    EXPECT_EQ(filter.filter(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(filter.filter(1.0f), 0.975f);
    EXPECT_FLOAT_EQ(filter.filter(1.0f), 0.975f * 0.975f);
}

}  // namespace
