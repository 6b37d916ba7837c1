// The sample path through the driver's table: started clients, the ring between WriteMix and
// ReadInput, volume and mute on the way in, the zero time stamps, and refused cycles.

#include <atomic>
#include <cmath>
#include <thread>

#include "audio_server_plugin/host_clock.h"
#include "hosted_driver.hpp"

using namespace veltrano_test;

namespace {

constexpr UInt32 kRead = kAudioServerPlugInIOOperationReadInput;
constexpr UInt32 kWrite = kAudioServerPlugInIOOperationWriteMix;

// Fills in just the two sample times; the other fields stay zero. A read goes by the input time
// and a write by the output time, so each caller passes 0 for the other.
AudioServerPlugInIOCycleInfo cycle_at(Float64 input_time, Float64 output_time) {
    AudioServerPlugInIOCycleInfo info{};
    info.mInputTime.mSampleTime = input_time;
    info.mOutputTime.mSampleTime = output_time;
    return info;
}

// Stereo samples whose value tells their frame and channel apart.
std::vector<float> ramp(UInt32 frames) {
    // Widened before doubling, so the product is not formed in 32 bits.
    std::vector<float> samples(std::size_t{frames} * 2);
    // The pattern repeats after 977 samples, an odd number, so equal values half a pattern apart
    // cannot occur. Values run from -0.5 to just below 0.5, and none is exactly 0 because 977 has
    // no whole half: each written sample counts as sound in silent().
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 977) / 977.0f - 0.5f;
    return samples;
}

// A negative zero compares equal to 0 and passes, which matters when a negative sample is scaled
// by a gain of 0. An empty vector counts as silent.
bool silent(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; });
}

// Drives the device through the driver's function table: write feeds the output stream and read
// takes from the input stream, both as client 1 whichever clients were started. It keeps a
// reference, so the hosted driver has to outlive it.
class Io {
  public:
    explicit Io(HostedDriver& hosted) : hosted_(hosted) {}

    // Takes its own copy of the samples, because the table wants a buffer it may write to. Two
    // samples make a frame, so 1024 samples are passed as 512 frames.
    OSStatus write(Float64 time, std::vector<float> samples) {
        const auto info = cycle_at(0, time);
        return hosted_.table().DoIOOperation(hosted_.driver, kDevice, kOutputStream, 1, kWrite,
                                             static_cast<UInt32>(samples.size() / 2), &info,
                                             samples.data(), nullptr);
    }
    // The input of a cycle; the buffer starts full of a value no read leaves.
    std::vector<float> read(Float64 time, UInt32 frames, OSStatus* status = nullptr) {
        std::vector<float> samples(std::size_t{frames} * 2, 7.0f);
        const auto info = cycle_at(time, 0);
        const OSStatus answer =
            hosted_.table().DoIOOperation(hosted_.driver, kDevice, kInputStream, 1, kRead, frames,
                                          &info, samples.data(), nullptr);
        // The status is optional; callers that leave it out judge by the samples alone.
        if (status) *status = answer;
        return samples;
    }
    OSStatus start(UInt32 client = 1) {
        return hosted_.table().StartIO(hosted_.driver, kDevice, client);
    }
    OSStatus stop(UInt32 client = 1) {
        return hosted_.table().StopIO(hosted_.driver, kDevice, client);
    }

  private:
    HostedDriver& hosted_;
};

}  // namespace

// The declaration order matters: hosted_ needs the folder of scratch_ and io_ refers to hosted_,
// and destruction runs the other way round.
class VeltranoIo : public ::testing::Test {
  protected:
    Scratch scratch_;
    HostedDriver hosted_{scratch_ / "storage"};
    Io io_{hosted_};
};

TEST_F(VeltranoIo, AWrapAroundTheRingReadsBackSampleForSampleScaledByTheGain) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        ASSERT_EQ(io_.start(), 0);
        // Set on the output control, yet it acts on what the input stream reads, since both volume
        // controls share one value.
        EXPECT_EQ(hosted_.set<Float32>(kOutputVolume, code("lcsv"), 0.5f), 0);  // gain 10^(-32/20)
        const auto written = ramp(1024);
        EXPECT_EQ(io_.write(65000, written), 0);
        // A read at the sample time of the write gives the same frames back; the gain is applied
        // on this way out of the ring.
        const auto read = io_.read(65000, 1024);
        for (std::size_t i = 0; i < written.size(); ++i)
            ASSERT_FLOAT_EQ(read[i], written[i] * 0.025118864f) << "sample " << i;
        // 536 frames went to the ring's end, 488 to its start: ring frame 0 holds the 537th frame,
        // which sample time 65536 reads (within the last write, which ends at 66024).
        const auto wrapped = io_.read(65536, 1);
        EXPECT_FLOAT_EQ(wrapped[0], written[536 * 2] * 0.025118864f);
        EXPECT_FLOAT_EQ(wrapped[1], written[536 * 2 + 1] * 0.025118864f);
        // One started client is enough for the device to report that it is running.
        EXPECT_EQ(hosted_.value<UInt32>(kDevice, code("goin")), 1u);
    });
}

TEST_F(VeltranoIo, ReadsBeforeAnyWriteMutedOrPastTheWriterAreSilentAndClearTheRingOnce) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        ASSERT_EQ(io_.start(), 0);
        EXPECT_TRUE(silent(io_.read(0, 512)));  // nothing written yet
        const auto written = ramp(512);
        ASSERT_EQ(io_.write(1024, written), 0);
        // Exact equality holds here because the level has not been touched and a gain of 1 leaves
        // each sample as it is.
        EXPECT_EQ(io_.read(1024, 512), written);
        // Past the end of the last write (1536 - 512): silent, and the ring is cleared.
        EXPECT_FALSE(silent(io_.read(1024, 512)));
        // Frames 1025 to 1536 reach one frame past the last write, which ended before 1536, so the
        // whole read is silent, not just its last frame.
        EXPECT_TRUE(silent(io_.read(1025, 512)));
        // The range that read back well two steps earlier is now empty, which shows that the read
        // past the end cleared the ring.
        EXPECT_TRUE(silent(io_.read(1024, 512)));

        // Fills the ring again, so that the silence below comes from the mute and not from the
        // clearing above.
        ASSERT_EQ(io_.write(4096, written), 0);
        EXPECT_EQ(hosted_.set<UInt32>(kInputMute, code("bcvl"), 1), 0);
        EXPECT_TRUE(silent(io_.read(4096, 512)));
        // Lifts the mute through the other control, which shares the value.
        EXPECT_EQ(hosted_.set<UInt32>(kOutputMute, code("bcvl"), 0), 0);
        EXPECT_TRUE(silent(io_.read(4096, 512))) << "the muted read cleared the ring";
    });
}

// Unlike a mute or a read past the writer, a gain of 0 silences the buffer handed out and leaves
// the stored samples alone.
TEST_F(VeltranoIo, GainZeroIsSilentButKeepsTheRing) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        ASSERT_EQ(io_.start(), 0);
        const auto written = ramp(256);
        ASSERT_EQ(io_.write(8192, written), 0);
        // The lowest level is stored as a gain of exactly 0, not as the small gain that -64 dB
        // works out to.
        EXPECT_EQ(hosted_.set<Float32>(kInputVolume, code("lcdv"), -64.0f), 0);
        EXPECT_TRUE(silent(io_.read(8192, 256)));
        // 0 dB is a gain of exactly 1, so the samples can be compared for equality below.
        EXPECT_EQ(hosted_.set<Float32>(kInputVolume, code("lcdv"), 0.0f), 0);
        EXPECT_EQ(io_.read(8192, 256), written);
    });
}

TEST_F(VeltranoIo, TwoClientsKeepIoRunningUntilTheLastStopsAndAThirdStopIsRefused) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        ASSERT_EQ(io_.start(1), 0);
        ASSERT_EQ(io_.start(2), 0);
        const auto written = ramp(128);
        ASSERT_EQ(io_.write(300, written), 0);
        // The first stop leaves client 2 running, so neither the running state nor the ring may
        // change yet.
        ASSERT_EQ(io_.stop(1), 0);
        EXPECT_EQ(hosted_.value<UInt32>(kDevice, code("goin")), 1u);
        EXPECT_EQ(io_.read(300, 128), written) << "the ring is kept while a client runs";
        ASSERT_EQ(io_.stop(2), 0);
        EXPECT_EQ(hosted_.value<UInt32>(kDevice, code("goin")), 0u);
        // No client is started any more, so there is nothing left to stop.
        EXPECT_EQ(io_.stop(3), kAudioHardwareIllegalOperationError);
        // With no started client the device is silent and takes no output.
        EXPECT_TRUE(silent(io_.read(300, 128)));
        // The write answers no error although its samples are dropped; the silent read after the
        // next start confirms it.
        EXPECT_EQ(io_.write(300, written), 0);
        // A new first start clears the ring before the next operation.
        ASSERT_EQ(io_.start(4), 0);
        EXPECT_TRUE(silent(io_.read(300, 128)));
    });
}

TEST_F(VeltranoIo, ZeroTimeStampsAdvanceOnePeriodPerCall) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        // At 768000 frames a second a period of 16384 frames lasts 21.3 ms.
        std::mutex lock;
        // The listener may run on another thread, so the flag is guarded by the lock and announced
        // through this condition.
        std::condition_variable performed;
        bool done = false;
        const auto listener = hosted_.host().add_configuration_listener(
            [&](const audio_server_host::ConfigurationChange&) {
                std::lock_guard hold(lock);
                done = true;
                performed.notify_all();
            });
        // The set asks for a rate change that the host carries out later, so its success alone
        // does not mean that the new rate is in force.
        ASSERT_EQ(hosted_.set<Float64>(kDevice, code("nsrt"), 768000.0), 0);
        {
            std::unique_lock hold(lock);
            // The flag is checked before sleeping, so a change performed before this point is not
            // missed.
            ASSERT_TRUE(performed.wait_for(hold, std::chrono::seconds(10), [&] { return done; }));
        }
        // The listener refers to locals of this test and has to be gone before they are.
        hosted_.host().remove_listener(listener);
        // Started after the rate change, so the time stamps are counted at the new rate from the
        // beginning.
        ASSERT_EQ(io_.start(), 0);
        auto& table = hosted_.table();
        Float64 sample = -1, again = -1;
        UInt64 host = 0, host_again = 0, seed = 0;
        ASSERT_EQ(table.GetZeroTimeStamp(hosted_.driver, kDevice, 1, &sample, &host, &seed), 0);
        // The host time of sample 0, from which the later stamps are worked out.
        const UInt64 anchor = host;
        ASSERT_EQ(table.GetZeroTimeStamp(hosted_.driver, kDevice, 1, &again, &host_again, &seed),
                  0);
        EXPECT_EQ(seed, 1u);
        // Within the first period (the clock may just cross it between the calls).
        if (mach_absolute_time() < anchor + 21333333) {
            EXPECT_EQ(sample, 0.0);
            EXPECT_EQ(again, sample);
            EXPECT_EQ(host_again, host);
        }
        // Several periods later, each call moves one period on.
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(anchor + 4 * 21333334)));
        // Four periods have passed, yet the stamps do not jump to the newest one: the calls give
        // period 1, then 2, then 3.
        for (Float64 expected : {16384.0, 32768.0, 49152.0}) {
            ASSERT_EQ(table.GetZeroTimeStamp(hosted_.driver, kDevice, 1, &sample, &host, &seed), 0);
            EXPECT_EQ(sample, expected);
            // The expected time is counted from the anchor and truncated once, so rounding does
            // not pile up: three periods are 64000000 ns, while three truncated periods of
            // 21333333 ns would be one short.
            EXPECT_EQ(host,
                      anchor + static_cast<UInt64>(expected / 16384.0 * 16384.0 * 1e9 / 768000.0));
        }
        // A typed null for the seed; each place for an answer has to be given.
        UInt64* none = nullptr;
        EXPECT_EQ(table.GetZeroTimeStamp(hosted_.driver, kDevice, 1, &sample, &host, none),
                  kAudioHardwareIllegalOperationError);
    });
}

TEST_F(VeltranoIo, CyclesAboveTheRingAndBadArgumentsAreRefused) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        ASSERT_EQ(io_.start(), 0);
        // One frame more than the ring of 65536 frames holds.
        const auto written = ramp(65537);
        EXPECT_EQ(io_.write(0, written), kAudioHardwareIllegalOperationError);
        OSStatus status = 0;
        // The buffer started full of 7, so silence here means that a refused read still clears
        // what the caller will play.
        EXPECT_TRUE(silent(io_.read(0, 65537, &status)));
        EXPECT_EQ(status, kAudioHardwareIllegalOperationError);
        EXPECT_TRUE(silent(io_.read(0, 16))) << "the refused write stored nothing";

        auto& table = hosted_.table();
        auto info = cycle_at(0, 0);
        std::vector<float> buffer(64);
        // A volume control is an object of the driver but not a stream, so it is refused where a
        // stream is expected.
        EXPECT_EQ(table.DoIOOperation(hosted_.driver, kDevice, kInputVolume, 1, kRead, 16, &info,
                                      buffer.data(), nullptr),
                  kAudioHardwareBadObjectError);
        // The stream is right here, but the object in the device's place is the box.
        EXPECT_EQ(table.DoIOOperation(hosted_.driver, kBox, kInputStream, 1, kRead, 16, &info,
                                      buffer.data(), nullptr),
                  kAudioHardwareBadObjectError);
        EXPECT_EQ(table.DoIOOperation(hosted_.driver, kDevice, kInputStream, 1, kRead, 16, &info,
                                      nullptr, nullptr),
                  kAudioHardwareIllegalOperationError);
        EXPECT_EQ(table.DoIOOperation(hosted_.driver, kDevice, kInputStream, 1, kRead, 16, nullptr,
                                      buffer.data(), nullptr),
                  kAudioHardwareIllegalOperationError);
        // Neither silence nor a ring sample, so any write to the buffer would show.
        std::fill(buffer.begin(), buffer.end(), 3.0f);
        // An operation that the driver does not perform is answered with no error, not refused.
        EXPECT_EQ(table.DoIOOperation(hosted_.driver, kDevice, kInputStream, 1, code("mixo"), 16,
                                      &info, buffer.data(), nullptr),
                  0);
        EXPECT_EQ(buffer[0], 3.0f) << "other operations do nothing";
        EXPECT_EQ(table.StartIO(hosted_.driver, kBox, 1), kAudioHardwareBadObjectError);

        Boolean will = false, in_place = false;
        // The driver offers to do just the read and the write; in place is answered as true for
        // the third operation too.
        for (const auto& [operation, expected] :
             {std::pair{kRead, true}, std::pair{kWrite, true}, std::pair{code("mixo"), false}}) {
            EXPECT_EQ(
                table.WillDoIOOperation(hosted_.driver, kDevice, 1, operation, &will, &in_place),
                0);
            EXPECT_EQ(will, expected);
            EXPECT_TRUE(in_place);
        }
        // Both places for an answer may be null here, unlike the arguments of the operation
        // itself.
        EXPECT_EQ(table.WillDoIOOperation(hosted_.driver, kDevice, 1, kRead, nullptr, nullptr), 0);
        EXPECT_EQ(table.BeginIOOperation(hosted_.driver, kDevice, 1, kRead, 16, &info), 0);
        EXPECT_EQ(table.EndIOOperation(hosted_.driver, kDevice, 1, kRead, 16, &info), 0);
    });
}

TEST_F(VeltranoIo, CyclesRacingStartAndStopNeverTouchAFreedRing) {
    test_support::in_fresh_process([&] {
        ASSERT_TRUE(hosted_);
        std::atomic<bool> running{true};
        // Each round takes the number of started clients from 0 to 2 and back, so a first start
        // and a last stop happen over and over beside the cycles. The loop condition is tested
        // between rounds, so the thread ends with both clients stopped.
        std::thread starter([&] {
            while (running) {
                io_.start(1);
                io_.start(2);
                io_.stop(2);
                io_.stop(1);
            }
        });
        const auto written = ramp(512);
        // 4000 cycles of 512 frames go round the ring of 65536 frames more than 31 times. 128
        // cycles fill it exactly, so no single cycle is split at its end.
        for (int cycle = 0; cycle < 4000; ++cycle) {
            // Each cycle writes the same samples, so a read has just two valid outcomes whichever
            // way the threads interleave: all of them, or silence.
            io_.write(cycle * 512.0, written);
            const auto read = io_.read(cycle * 512.0, 512);
            // Read back, or silent when no client ran or a first start cleared the ring between.
            ASSERT_TRUE(read == written || silent(read)) << "cycle " << cycle;
        }
        running = false;
        // Waits for the last round to finish; asking for the running state earlier could still
        // find a started client.
        starter.join();
        EXPECT_EQ(hosted_.value<UInt32>(kDevice, code("goin")), 0u);
    });
}
