// Devices running on their own clocks: a WAV input at a rate scalar, a WAV output read by sox,
// a tone input whose spectrum sox measures.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "standin_fixture.hpp"

namespace {

using namespace standin_test;
using Clock = std::chrono::steady_clock;

// Runs single devices through the create, start, stop and destroy calls of an IO proc and checks
// what their cycles deliver. Each test writes a JSON configuration into its scratch directory,
// hands record a Recorder as its context and polls the Recorder's atomic counters until enough
// frames have passed. It then compares the gathered samples, the file the device wrote or the
// clock's readings with the configured media and rate. The configured device answers as object 16.
// The Recorder has to outlive the proc, which writes to it through a bare pointer.
struct Recorder {
    std::mutex lock;
    std::vector<float> samples;
    std::vector<Float64> input_times;
    std::atomic<std::uint64_t> frames{0};
    std::atomic<float> output_value{0.0f};
    std::atomic<std::uint64_t> output_frames{0};
    // Set it before the device starts, as the proc reads this plain bool while the test thread
    // runs. While it is true output_frames stays at zero, so wait on frames instead.
    bool copy_input_to_output = false;
};

// Either buffer list may be null, so each direction is handled only when it is present. The output
// gets either a copy of the input or output_value in every sample.
OSStatus record(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* input,
                const AudioTimeStamp* input_time, AudioBufferList* output, const AudioTimeStamp*,
                void* context) {
    auto& recorder = *static_cast<Recorder*>(context);
    if (input) {
        const auto& buffer = input->mBuffers[0];
        const auto* data = static_cast<const float*>(buffer.mData);
        const std::size_t count = buffer.mDataByteSize / 4;
        std::lock_guard hold(recorder.lock);
        recorder.samples.insert(recorder.samples.end(), data, data + count);
        recorder.input_times.push_back(input_time->mSampleTime);
        recorder.frames += count / buffer.mNumberChannels;
        // The length comes from the input alone, so the output buffer must be at least as large;
        // the tone test gives both directions one channel.
        if (output && recorder.copy_input_to_output)
            std::copy(data, data + count, static_cast<float*>(output->mBuffers[0].mData));
    }
    if (output && !recorder.copy_input_to_output) {
        auto* data = static_cast<float*>(output->mBuffers[0].mData);
        // Bytes over 4 gives floats across the interleaved channels: 256 stereo frames are 2048
        // bytes, 512 floats, and 512 / 2 gives back 256 frames.
        const std::size_t count = output->mBuffers[0].mDataByteSize / 4;
        std::fill(data, data + count, recorder.output_value.load());
        recorder.output_frames += count / output->mBuffers[0].mNumberChannels;
    }
    return 0;
}

// The condition is tested before the first sleep, so one already met costs no delay; false means
// that the patience ran out.
bool wait_until(const std::function<bool()>& done,
                std::chrono::seconds patience = std::chrono::seconds(20)) {
    const auto deadline = Clock::now() + patience;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class DeviceIo : public ::testing::Test {
  protected:
    test_support::ScratchDirectory scratch_;
};

TEST_F(DeviceIo, AWavInputAtARateScalarDeliversItsSamplesAtThatRateAgainstTheHostClock) {
    write_ramp(scratch_ / "ramp.wav", 8000, 1, 65536);
    configure(scratch_ / "devices.json", R"({"devices": [{"uid": "fast", "name": "Fast",
        "input": {"wav": ")" + scratch_ / "ramp.wav" +
                                             R"("}, "channels": 1, "sample_rate": 8000,
        "buffer_frames": 128, "clock_scalar": 1.25}]})");
    Recorder recorder;
    AudioDeviceIOProcID proc = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(16, record, &recorder, &proc), 0);
    AudioTimeStamp time{};
    EXPECT_EQ(AudioDeviceGetCurrentTime(16, &time), kAudioHardwareNotRunningError);
    ASSERT_EQ(AudioDeviceStart(16, proc), 0);
    // A first cycle has to arrive before the measuring starts, or the device's start-up time would
    // lower the measured rate.
    ASSERT_TRUE(wait_until([&] { return recorder.frames >= 128; }));
    const auto first = Clock::now();
    const std::uint64_t first_frames = recorder.frames;
    // At 8000 * 1.25 frames a second this takes about one second. A cycle of 128 frames is then
    // 1.28 % of the count, well inside the 8 % allowed below.
    ASSERT_TRUE(wait_until([&] { return recorder.frames >= first_frames + 10000; }));
    const std::uint64_t frames = recorder.frames - first_frames;
    const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
    ASSERT_EQ(AudioDeviceGetCurrentTime(16, &time), 0);
    EXPECT_EQ(time.mRateScalar, 1.25);
    EXPECT_TRUE(time.mFlags & kAudioTimeStampRateScalarValid);
    const AudioTimeStamp earlier = time;
    ASSERT_EQ(AudioDeviceStop(16, proc), 0);
    ASSERT_EQ(AudioDeviceDestroyIOProcID(16, proc), 0);
    // 8000 frames a second of the nominal rate, times 1.25, against the host clock (the cycles
    // come whole, so a cycle either way).
    EXPECT_NEAR(static_cast<double>(frames) / seconds, 10000.0, 10000.0 * 0.08);
    EXPECT_GT(earlier.mSampleTime, 10000.0);
    std::lock_guard hold(recorder.lock);
    ASSERT_GE(recorder.samples.size(), 1024u);
    // n / 65536 is exact in a float because the divisor is a power of two, so the samples can be
    // compared without a tolerance.
    for (std::size_t n = 0; n < 1024; ++n)
        ASSERT_EQ(recorder.samples[n], static_cast<float>(n) / 65536.0f) << n;
    // The rate scalar shortens a cycle's host time, not its sample count, so the sample times
    // still step by buffer_frames.
    for (std::size_t n = 1; n < recorder.input_times.size(); ++n)
        ASSERT_EQ(recorder.input_times[n] - recorder.input_times[n - 1], 128.0);
}

TEST_F(DeviceIo, AWavOutputFileHoldsTheFramesPlayed) {
    configure(scratch_ / "devices.json", R"({"devices": [{"uid": "out", "name": "Out",
        "output": {"wav": ")" + scratch_ / "out.wav" +
                                             R"("}, "channels": 2, "sample_rate": 48000,
        "buffer_frames": 256}]})");
    Recorder recorder;
    recorder.output_value = 0.25f;
    AudioDeviceIOProcID proc = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(16, record, &recorder, &proc), 0);
    ASSERT_EQ(AudioDeviceStart(16, proc), 0);
    // 4800 is no multiple of 256, so at least 19 whole cycles run, which is 4864 frames.
    ASSERT_TRUE(wait_until([&] { return recorder.output_frames >= 4800; }));
    ASSERT_EQ(AudioDeviceStop(16, proc), 0);
    // Read after the stop: the count has to stand still, and the file has to be complete, for the
    // two to agree.
    const std::uint64_t played = recorder.output_frames;
    EXPECT_EQ(played % 256, 0u);
    const std::string info =
        test_support::run_command("sox --i '" + scratch_ / "out.wav" + "' 2>&1");
    EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 48000"), std::string::npos) << info;
    // sox counts samples per channel here, which equals frames, so the two channels do not double
    // the number.
    EXPECT_NE(info.find(std::to_string(played) + " samples"), std::string::npos) << info;
    const std::string stat =
        test_support::run_command("sox '" + scratch_ / "out.wav" + "' -n stat 2>&1");
    EXPECT_NE(stat.find("Maximum amplitude:     0.250000"), std::string::npos) << stat;
    ASSERT_EQ(AudioDeviceDestroyIOProcID(16, proc), 0);
}

TEST_F(DeviceIo, AToneInputPeaksAtItsFrequency) {
    configure(scratch_ / "devices.json", R"({"devices": [{"uid": "tone", "name": "Tone",
        "input": {"tone_hz": 1000}, "output": {"wav": ")" +
                                             scratch_ / "tone.wav" + R"("},
        "channels": 1, "sample_rate": 16000, "buffer_frames": 512}]})");
    Recorder recorder;
    recorder.copy_input_to_output = true;
    AudioDeviceIOProcID proc = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(16, record, &recorder, &proc), 0);
    ASSERT_EQ(AudioDeviceStart(16, proc), 0);
    ASSERT_TRUE(wait_until([&] { return recorder.frames >= 8192; }));
    // The proc is destroyed while still running, with no stop before it; the test relies on this
    // to end the cycles and finish the file that sox reads next.
    ASSERT_EQ(AudioDeviceDestroyIOProcID(16, proc), 0);
    // "stat -freq" prints a line "<frequency> <power>" per bin; the strongest is the tone's.
    std::istringstream lines(
        test_support::run_command("sox '" + scratch_ / "tone.wav" + "' -n stat -freq 2>&1"));
    // Starting the power below zero lets the first bin count even if its power is 0. Lines that do
    // not begin with two numbers fail the sscanf and are passed over.
    double best_frequency = 0, best_power = -1;
    for (std::string line; std::getline(lines, line);) {
        double frequency = 0, power = 0;
        if (std::sscanf(line.c_str(), "%lf %lf", &frequency, &power) == 2 && power > best_power)
            best_frequency = frequency, best_power = power;
    }
    EXPECT_NEAR(best_frequency, 1000.0, 20.0);
}

TEST_F(DeviceIo, ARateChangeWhileRunningKeepsTheClockGoingAtTheNewRate) {
    configure(scratch_ / "devices.json", R"({"devices": [{"uid": "in", "name": "In",
        "input": {"tone_hz": 440}, "channels": 1, "sample_rate": 44100, "buffer_frames": 441}]})");
    Recorder recorder;
    AudioDeviceIOProcID proc = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(16, record, &recorder, &proc), 0);
    ASSERT_EQ(AudioDeviceStart(16, proc), 0);
    EXPECT_EQ(read<UInt32>(16, at(kAudioDevicePropertyDeviceIsRunning)), 1u);
    ASSERT_TRUE(wait_until([&] { return recorder.frames >= 441 * 4; }));
    ASSERT_EQ(write<Float64>(16, at(kAudioDevicePropertyNominalSampleRate), 96000.0), 0);
    AudioTimeStamp before{}, after{};
    // Both readings come after the rate change, so their slope holds none of the old rate. Over
    // 200 ms the clock should gain about 19200 frames, against 8820 at 44100.
    ASSERT_EQ(AudioDeviceGetCurrentTime(16, &before), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(AudioDeviceGetCurrentTime(16, &after), 0);
    // Dividing by 1e9 takes mHostTime as nanoseconds.
    const double rate = (after.mSampleTime - before.mSampleTime) /
                        (static_cast<double>(after.mHostTime - before.mHostTime) / 1e9);
    EXPECT_NEAR(rate, 96000.0, 96000.0 * 0.02);
    ASSERT_EQ(AudioDeviceStop(16, proc), 0);
    EXPECT_EQ(read<UInt32>(16, at(kAudioDevicePropertyDeviceIsRunning)), 0u);
    EXPECT_EQ(AudioDeviceDestroyIOProcID(16, proc), 0);
    // The destroyed proc's id must be refused, not started again.
    EXPECT_EQ(AudioDeviceStart(16, proc), kAudioHardwareIllegalOperationError);
}

}  // namespace
