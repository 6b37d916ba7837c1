// The engine playing a WAV input to a WAV output on two clocks: the sine comes through, the
// delay of clicks stays steady across a minute of device time while the input clock runs fast,
// and equal clocks give a playback rate of exactly 1.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <sstream>

#include "audio_relay/ca_play_through.hpp"
#include "engine_fixture.hpp"

namespace {

using audio_relay::CAPlayThrough;
using namespace engine_test;

constexpr unsigned kRate = 48000;
constexpr double kInputScalar = 1.001;
constexpr unsigned kClickEvery = kRate;  // frames
constexpr unsigned kFirstClick = 12000;
constexpr float kClick = 0.95f;

// Where the samples of a WAV file's bytes start, and their byte count (0 for none).
std::pair<std::size_t, std::size_t> dataChunk(const std::string& bytes) {
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
            return {at + 8, std::min<std::size_t>(size, bytes.size() - at - 8)};
        at += 8 + size;
    }
    return {0, 0};
}

// A mono float WAV made by sox: a 1 kHz sine at 0.25, with a click of three samples every second.
void writeInput(const std::string& path, unsigned seconds) {
    test_support::run_command(
        fmt::format("sox -n -r {} -c 1 -e floating-point -b 32 '{}' synth {} sine 1000 vol 0.25",
                    kRate, path, seconds));
    std::string bytes = test_support::read_text(path);
    const auto [start, size] = dataChunk(bytes);
    ASSERT_GT(size, 0u);
    for (std::size_t at = kFirstClick; (at + 3) * 4 <= size; at += kClickEvery)
        for (std::size_t n = at; n < at + 3; ++n)
            std::memcpy(bytes.data() + start + n * 4, &kClick, 4);
    test_support::write_text(path, bytes);
}

// The samples of a mono 32-bit float WAV.
std::vector<float> readOutput(const std::string& path) {
    const std::string bytes = test_support::read_text(path);
    const auto [start, size] = dataChunk(bytes);
    std::vector<float> samples(size / 4);
    std::memcpy(samples.data(), bytes.data() + start, samples.size() * 4);
    return samples;
}

Float64 deviceTime(AudioObjectID device) {
    AudioTimeStamp time{};
    return AudioDeviceGetCurrentTime(device, &time) == 0 ? time.mSampleTime : -1.0;
}

double peakFrequency(const std::string& wav, const std::string& window) {
    std::istringstream lines(
        test_support::run_command("sox '" + wav + "' -n " + window + " stat -freq 2>&1"));
    double bestFrequency = 0, bestPower = -1;
    for (std::string line; std::getline(lines, line);) {
        double frequency = 0, power = 0;
        if (std::sscanf(line.c_str(), "%lf %lf", &frequency, &power) == 2 && power > bestPower)
            bestFrequency = frequency, bestPower = power;
    }
    return bestFrequency;
}

// A second client of the input device that counts the frames of the cycles the device skipped
// to its clock on a busy machine: after such a skip the input's samples no longer sit at the
// sample times they had, and the engine is right to fix its offset anew.
struct InputSkips {
    static OSStatus count(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* input,
                          const AudioTimeStamp* inputTime, AudioBufferList*, const AudioTimeStamp*,
                          void* self) {
        auto& skips = *static_cast<InputSkips*>(self);
        const Float64 at = inputTime->mSampleTime;
        if (skips.next >= 0 && at != skips.next) skips.frames.fetch_add(at - skips.next);
        skips.next = at + input->mBuffers[0].mDataByteSize / 4.0;  // mono float
        return 0;
    }
    Float64 next = -1;  // the IO thread's own
    std::atomic<Float64> frames{0};
};

class PlayThroughRun : public ::testing::Test {
  protected:
    void SetUp() override { relay_test::log_directory(); }
    test_support::ScratchDirectory scratch_;
};

TEST_F(PlayThroughRun, AMinuteOnAFastInputClockKeepsTheSineAndASteadyDelay) {
    ASSERT_NO_FATAL_FAILURE(writeInput(scratch_ / "in.wav", 64));
    // A ring of 16384 frames and an offset of half of it (the input's safety offset makes it up),
    // so that an IO thread held up on a busy machine for a few hundred milliseconds still finds
    // its frames in the ring on either side.
    constexpr UInt32 kBuffer = 512;
    const DeviceFigures in{.channels = 1,
                           .rate = kRate,
                           .bufferFrames = kBuffer,
                           .safetyOffset = 6643,
                           .clockScalar = kInputScalar};
    const DeviceFigures out{
        .channels = 1, .rate = kRate, .bufferFrames = kBuffer, .safetyOffset = 512, .latency = 13};
    standin_test::configure(
        scratch_ / "devices.json",
        twoDevices(R"({"wav": ")" + scratch_ / "in.wav" + "\"}", in, scratch_ / "out.wav", out));
    CAPlayThrough engine(kInput, kOutput);
    ASSERT_EQ(engine.start(), 0);
    InputSkips inputSkips;
    AudioDeviceIOProcID watch = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(kInput, InputSkips::count, &inputSkips, &watch), 0);
    ASSERT_EQ(AudioDeviceStart(kInput, watch), 0);
    ASSERT_TRUE(waitUntil([&] { return engine.firstOutputTime.get() >= 0; }));
    const Float64 firstInput = engine.firstInputTime.get();
    const Float64 firstOutput = engine.firstOutputTime.get();
    const Float64 startedAt = deviceTime(kOutput);
    ASSERT_TRUE(waitUntil([&] { return deviceTime(kOutput) - startedAt >= 60.0 * kRate; },
                          std::chrono::seconds(90)));
    Float32 rate = 0;
    ASSERT_EQ(AudioUnitGetParameter(engine.varispeedUnit, kVarispeedParam_PlaybackRate,
                                    kAudioUnitScope_Global, 0, &rate),
              0);
    const Float64 stoppedAt = deviceTime(kOutput);
    ASSERT_EQ(AudioDeviceStop(kInput, watch), 0);
    ASSERT_EQ(AudioDeviceDestroyIOProcID(kInput, watch), 0);
    ASSERT_EQ(engine.stop(), 0);
    EXPECT_EQ(rate, static_cast<Float32>(kInputScalar));
    // An overloaded machine makes the stand-in's devices skip cycles to their clocks: the output
    // file then lacks them and the engine's pulls fall behind, or the input's clicks move on its
    // clock, so neither the delay on the device's clock nor the offset can be judged.
    const std::vector<float> played = readOutput(scratch_ / "out.wav");
    if (static_cast<Float64>(played.size()) + 4.0 * kBuffer < stoppedAt)
        GTEST_SKIP() << "the output device skipped "
                     << stoppedAt - static_cast<Float64>(played.size())
                     << " frames of its clock on a busy machine";
    if (inputSkips.frames.load() > 0)
        GTEST_SKIP() << "the input device skipped " << inputSkips.frames.load()
                     << " frames of its clock on a busy machine";
    // No fetch failed after the first output: the offset is still the one fixed then.
    EXPECT_EQ(engine.inToOutSampleOffset, 8192.0 - (firstInput - firstOutput));

    EXPECT_NEAR(peakFrequency(scratch_ / "out.wav", "trim 20 5"), 1000.0, 20.0);

    // Each click, by the output's clock, against its place in the input converted to the
    // output's clock: the same delay from first to last, within one buffer.
    ASSERT_GT(played.size(), 60u * kRate);
    std::vector<double> delays;
    for (std::size_t n = 0; n < played.size(); ++n) {
        if (played[n] < 0.6f) continue;
        const double inputClock = static_cast<double>(n) * kInputScalar;
        const double index = std::round((inputClock - kFirstClick) / kClickEvery);
        const double inputAt = kFirstClick + index * kClickEvery;
        delays.push_back(static_cast<double>(n) - inputAt / kInputScalar);
        n += kClickEvery / 2;
    }
    ASSERT_GE(delays.size(), 55u);
    const auto [least, most] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_LE(*most - *least, kBuffer) << "first " << delays.front() << ", last " << delays.back();
}

TEST_F(PlayThroughRun, EqualClocksGiveAPlaybackRateOfExactlyOne) {
    standin_test::configure(scratch_ / "devices.json",
                            twoDevices(R"({"tone_hz": 440})", {}, scratch_ / "out.wav", {}));
    CAPlayThrough engine(kInput, kOutput);
    ASSERT_EQ(AudioUnitSetParameter(engine.varispeedUnit, kVarispeedParam_PlaybackRate,
                                    kAudioUnitScope_Global, 0, 0.5f, 0),
              0);
    ASSERT_EQ(engine.start(), 0);
    ASSERT_TRUE(waitUntil([&] { return engine.firstOutputTime.get() >= 0; }));
    Float32 rate = 0;
    ASSERT_EQ(AudioUnitGetParameter(engine.varispeedUnit, kVarispeedParam_PlaybackRate,
                                    kAudioUnitScope_Global, 0, &rate),
              0);
    ASSERT_EQ(engine.stop(), 0);
    EXPECT_EQ(rate, 1.0f);
}

}  // namespace
