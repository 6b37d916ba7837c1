// The engine's set-up, its callbacks driven by hand, start and stop, and the set-up failures
// that end the process (in the probe program).

#include "audio_relay/ca_play_through.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>

#include "engine_fixture.hpp"

namespace {

using audio_relay::CAPlayThrough;
using namespace engine_test;

// Leaves the device set-up to each test, which must call configure before it builds an engine.
// Injected statuses are cleared after each test, even one that stopped at a failed assertion, so
// they can't reach the next.
class PlayThrough : public ::testing::Test {
  protected:
    void SetUp() override { relay_test::log_directory(); }
    void TearDown() override { core_audio::clear_injected_statuses(); }
    void configure(const DeviceFigures& in, const DeviceFigures& out) {
        standin_test::configure(scratch_ / "devices.json",
                                twoDevices(R"({"tone_hz": 1000})", in, scratch_ / "out.wav", out));
    }
    test_support::ScratchDirectory scratch_;
};

// An identifier of 0 stands for no choice, and the engine holds the resolved device's own
// identifier afterwards.
TEST_F(PlayThrough, IdentifiersZeroPickTheDefaultDevices) {
    configure({}, {});
    CAPlayThrough engine(0, 0);
    EXPECT_EQ(engine.inputDevice->identifier, kInput);
    EXPECT_EQ(engine.outputDevice->identifier, kOutput);
    EXPECT_FALSE(engine.isRunning());
}

struct ChannelCase {
    unsigned input;
    unsigned output;
    unsigned path;
};

class PlayThroughChannels : public PlayThrough,
                            public ::testing::WithParamInterface<ChannelCase> {};

// The smaller count has to arrive in three places: the ring, the input buffer list, which has one
// buffer per channel, and the format the output unit takes in. Either device may be the narrower
// one, as 2 to 6 and 8 to 2 show.
TEST_P(PlayThroughChannels, ThePathHasTheSmallerChannelCount) {
    const ChannelCase c = GetParam();
    configure({.channels = c.input}, {.channels = c.output});
    CAPlayThrough engine(kInput, kOutput);
    EXPECT_EQ(engine.buffer.channels(), c.path);
    EXPECT_EQ(engine.inputBuffer->mNumberBuffers, c.path);
    AudioStreamBasicDescription format{};
    UInt32 size = sizeof format;
    ASSERT_EQ(AudioUnitGetProperty(engine.outputUnit, kAudioUnitProperty_StreamFormat,
                                   kAudioUnitScope_Input, 0, &format, &size),
              0);
    EXPECT_EQ(format.mChannelsPerFrame, c.path);
}

INSTANTIATE_TEST_SUITE_P(Engine, PlayThroughChannels,
                         ::testing::Values(ChannelCase{2, 6, 2}, ChannelCase{8, 2, 2},
                                           ChannelCase{1, 2, 1}));

// The input's buffer size sets the request: 20 slices of 512 are 10240 frames, which the ring
// rounds up to 16384. The output's 256 would have asked for 5120 and ended at 8192.
TEST_F(PlayThrough, ABufferOf512FramesAsksTheRingFor10240Frames) {
    configure({.bufferFrames = 512}, {.bufferFrames = 256});
    CAPlayThrough engine(kInput, kOutput);
    EXPECT_EQ(CAPlayThrough::kRingBufferSlices * 512u, 10240u);
    EXPECT_EQ(engine.buffer.capacityFrames(), 16384u);
    EXPECT_EQ(engine.buffer.bytesPerFrame(), 4u);
}

TEST_F(PlayThrough, TheOffsetAddsSafetyOffsetsBuffersAndTheOutputLatency) {
    configure({.bufferFrames = 512, .safetyOffset = 32},
              {.bufferFrames = 512, .safetyOffset = 16, .latency = 13});
    CAPlayThrough engine(kInput, kOutput);
    // 32 + 512 for the input and 16 + 512 + 13 for the output make 1085. The output latency counts
    // once, although a device record holds it in two fields.
    EXPECT_EQ(engine.inToOutSampleOffset, 1085.0);
    const auto records = relay_test::records_with("inToOutSampleOffset: ");
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(records.back().ends_with(": inToOutSampleOffset: 1085.0")) << records.back();
    EXPECT_NE(records.back().find(" INFO "), std::string::npos) << records.back();
}

// The two devices running under a procedure of the test's, so that their clocks answer while
// the engine's callbacks are called by hand.
class RunningClocks {
  public:
    RunningClocks() {
        for (AudioObjectID device : {kInput, kOutput}) {
            AudioDeviceIOProcID proc = nullptr;
            EXPECT_EQ(AudioDeviceCreateIOProcID(device, &RunningClocks::idle, nullptr, &proc), 0);
            EXPECT_EQ(AudioDeviceStart(device, proc), 0);
            procs_.push_back({device, proc});
        }
    }
    // The tests declare the clocks after the engine, so this runs before the engine is destroyed.
    ~RunningClocks() {
        for (auto [device, proc] : procs_) AudioDeviceDestroyIOProcID(device, proc);
    }

  private:
    // Leaves the buffers alone; being registered and started is what counts.
    static OSStatus idle(AudioObjectID, const AudioTimeStamp*, const AudioBufferList*,
                         const AudioTimeStamp*, AudioBufferList*, const AudioTimeStamp*, void*) {
        return 0;
    }
    std::vector<std::pair<AudioObjectID, AudioDeviceIOProcID>> procs_;
};

// One channel of frames, each holding its sample time + 1.
struct Slice {
    // The samples start at 7, so a callback that writes nothing can't pass for one that writes
    // silence. The list points into the vector's storage, so the vector must not be resized, and a
    // copied slice would still point at the original's samples.
    explicit Slice(UInt32 frames) : samples(frames, 7.0f) {
        list.mBuffers[0] = {1, frames * 4, samples.data()};
    }
    // The added 1 keeps the frame of time 0 from looking like silence. The times used here are
    // small enough for a float to hold exactly.
    void fillFrom(std::int64_t time) {
        for (std::size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<float>(time + 1 + n);
    }
    std::vector<float> samples;
    AudioBufferList list{1, {}};
};

// Calls the output callback directly, with the engine as its context pointer and only the sample
// time marked valid. The slice's length sets the frame count.
OSStatus renderOutput(CAPlayThrough& engine, Float64 sampleTime, Slice& slice) {
    AudioTimeStamp time{};
    time.mSampleTime = sampleTime;
    time.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    return CAPlayThrough::outputProc(&engine, &flags, &time, 0,
                                     static_cast<UInt32>(slice.samples.size()), &slice.list);
}

// Reads the rate back from the varispeed unit itself, so it shows what the callback really set.
Float32 playbackRate(CAPlayThrough& engine) {
    Float32 rate = 0;
    EXPECT_EQ(AudioUnitGetParameter(engine.varispeedUnit, kVarispeedParam_PlaybackRate,
                                    kAudioUnitScope_Global, 0, &rate),
              0);
    return rate;
}

// With no first input marked, the callback must write silence and return early. The output clock's
// scalar of 0.5 would give a rate of 2, so a rate still at 1 shows that none was set. The first
// output time also stays at -1, which leaves a later call free to count as the first.
TEST_F(PlayThrough, OutputBeforeAnyInputIsSilentAndChangesNothing) {
    configure({.channels = 1}, {.channels = 1, .clockScalar = 0.5});
    CAPlayThrough engine(kInput, kOutput);
    RunningClocks clocks;
    Slice slice(512);
    EXPECT_EQ(renderOutput(engine, 4096, slice), 0);
    EXPECT_TRUE(
        std::all_of(slice.samples.begin(), slice.samples.end(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(playbackRate(engine), 1.0f);
    EXPECT_EQ(engine.inToOutSampleOffset, 1024.0);
    EXPECT_EQ(engine.firstOutputTime.get(), -1.0);
}

TEST_F(PlayThrough, TheFirstOutputFixesTheOffsetAndAFetchOutsideTheWindowMovesItToTheOldestFrames) {
    configure({.channels = 1, .bufferFrames = 512, .safetyOffset = 32}, {.channels = 1,
                                                                         .bufferFrames = 512,
                                                                         .safetyOffset = 16,
                                                                         .latency = 13,
                                                                         .clockScalar = 0.5});
    CAPlayThrough engine(kInput, kOutput);
    RunningClocks clocks;
    // The first input at 1000 and the first output at 200: 1085 - 800.
    engine.firstInputTime.set(1000);
    Slice slice(512);
    EXPECT_EQ(renderOutput(engine, 200, slice), 0);
    // The set-up offset of 1085 is reduced by the distance between the two first times: 1085 -
    // (1000 - 200) = 285.
    EXPECT_EQ(engine.inToOutSampleOffset, 285.0);
    EXPECT_EQ(slice.samples[0], 0.0f);
    // The input clock runs at twice the output's.
    EXPECT_EQ(playbackRate(engine), 2.0f);

    // The ring holds (20512 - 16384, 20512); reading at 712 - 285 finds none of it.
    Slice input(512);
    input.fillFrom(20000);
    // The store ends at 20512, so the window starts at 20512 - 16384 = 4128. Frames 4128 to 19999
    // were never stored and hold zeros.
    ASSERT_EQ(engine.buffer.store(&input.list, 512, 20000),
              audio_relay::CARingBufferError::noError);
    EXPECT_EQ(renderOutput(engine, 712, slice), 0);
    EXPECT_TRUE(
        std::all_of(slice.samples.begin(), slice.samples.end(), [](float s) { return s == 0.0f; }));
    // The callback reads at its sample time minus the offset. 712 - 285 = 427 lies before 4128, so
    // this slice is silent and the offset becomes 712 - 4128 = -3416, which makes time 712 match
    // the oldest frame.
    EXPECT_EQ(engine.inToOutSampleOffset, 712.0 - 4128.0);
    // The next slice reads from the oldest frames held, 4640 on (zeroed before the store), and
    // streaming goes on from there to the stored frames.
    slice.fillFrom(-100);
    EXPECT_EQ(renderOutput(engine, 1224, slice), 0);
    // The read position is 1224 + 3416 = 4640. The slice was filled with nonzero values before the
    // call, so this zero comes from the ring and not from an earlier render.
    EXPECT_EQ(slice.samples[0], 0.0f);
    EXPECT_EQ(engine.inToOutSampleOffset, 712.0 - 4128.0);
    // This output time maps to 20000, the start of the stored slice, so the samples run from 20001
    // to 20512. The offset was not moved again on the way.
    EXPECT_EQ(renderOutput(engine, 20000 + 712 - 4128, slice), 0);
    EXPECT_EQ(slice.samples[0], 20001.0f);
    EXPECT_EQ(slice.samples[511], 20512.0f);
}

TEST_F(PlayThrough, TheFirstInputIsMarkedOnlyOnceItsSliceIsInTheRing) {
    // An output callback that saw the mark with the ring still empty would move its offset onto
    // the newest frames. Watched from another thread as the output's would see it.
    configure({.channels = 1}, {.channels = 1});
    // Each round builds a new engine, because the moment between the store and the mark comes only
    // once per start.
    for (int round = 0; round < 3; ++round) {
        CAPlayThrough engine(kInput, kOutput);
        ASSERT_EQ(engine.start(), 0);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Spins without yielding, so that the ring is looked at as soon as possible after the
        // mark. The deadline keeps a missing input from hanging the test.
        while (engine.firstInputTime.get() < 0 && std::chrono::steady_clock::now() < giveUp) {
        }
        // Taken before the assertion, to keep the gap after the mark short. An empty window would
        // have equal start and end times.
        const auto held = engine.buffer.getTimeBounds().bounds;
        ASSERT_GE(engine.firstInputTime.get(), 0);
        EXPECT_LT(held.startTime, held.endTime) << "round " << round;
        ASSERT_EQ(engine.stop(), 0);
    }
}

// Stopping an engine that never started succeeds and changes nothing. The second start must keep
// the recorded first input time, since clearing it would make a running stream begin again. A real
// stop puts both first times back to -1, ready for the next start.
TEST_F(PlayThrough, StartAndStopAreIdempotentAndIsRunningFollowsThem) {
    configure({}, {});
    CAPlayThrough engine(kInput, kOutput);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(engine.stop(), 0);
    EXPECT_FALSE(engine.isRunning());
    ASSERT_EQ(engine.start(), 0);
    EXPECT_TRUE(engine.isRunning());
    ASSERT_TRUE(waitUntil([&] { return engine.firstInputTime.get() >= 0; }));
    const Float64 firstInput = engine.firstInputTime.get();
    EXPECT_EQ(engine.start(), 0);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(engine.firstInputTime.get(), firstInput) << "a second start changes nothing";
    ASSERT_EQ(engine.stop(), 0);
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(engine.firstInputTime.get(), -1.0);
    EXPECT_EQ(engine.firstOutputTime.get(), -1.0);
    EXPECT_EQ(engine.stop(), 0);
}

TEST_F(PlayThrough, AFailingRateSetInTheOutputCallbackIsLoggedAfterItsCheck) {
    configure({}, {});
    CAPlayThrough engine(kInput, kOutput);
    // Injected after the engine is built, so its set-up isn't affected. No particular parameter is
    // named, so the status applies to whichever one the callback sets.
    core_audio::inject_status("AudioUnitSetParameter", std::nullopt, -10851);
    ASSERT_EQ(engine.start(), 0);
    ASSERT_TRUE(waitUntil(
        [] { return !relay_test::records_with("AudioUnitSetParameter error: -10851").empty(); }));
    ASSERT_EQ(engine.stop(), 0);
    // Queued records must reach the file before it is read. The engine is stopped first, so its
    // callbacks add no more.
    tool_base::logger().drain(std::chrono::seconds(2));
    std::istringstream lines(test_support::read_text(relay_test::log_directory() + "/through.log"));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    const auto failure = std::find_if(all.begin(), all.end(), [](const std::string& line) {
        return line.ends_with(": AudioUnitSetParameter error: -10851");
    });
    ASSERT_NE(failure, all.end());
    ASSERT_NE(failure, all.begin());
    // The check's record ends with the empty line of its message's line feed.
    const auto check =
        std::find_if(std::make_reverse_iterator(failure), all.rend(), [](const std::string& line) {
            return line.find("veltrano.audio.helper Error: -10851 ->  ") != std::string::npos;
        });
    ASSERT_NE(check, all.rend());
    EXPECT_NE(check->find("ca_play_through.cpp:"), std::string::npos) << *check;
}

// The probe's exit status and the records its log holds.
struct ProbeRun {
    // The exit code, or -1 if the probe did not exit normally, for example when a signal ended it.
    int status;
    std::vector<std::string> records;
};

// Runs the set-up in a process of its own, since the failures looked for end the process. The
// environment text goes in front of the command, so the shell sets the variable for the probe
// alone and later runs don't inherit it.
ProbeRun runProbe(const test_support::ScratchDirectory& scratch, const std::string& environment,
                  AudioObjectID input) {
    const std::string logDirectory = scratch / "probe-log";
    std::filesystem::create_directories(logDirectory);
    const std::string command = environment + " '" + PLAY_THROUGH_PROBE + "' " +
                                std::to_string(input) + " " + std::to_string(kOutput) + " '" +
                                logDirectory + "' > /dev/null 2>&1";
    const int raw = std::system(command.c_str());
    ProbeRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    std::istringstream lines(test_support::read_text(logDirectory + "/through.log"));
    // A check's message ends in a line feed and leaves an empty line behind. Skipping those makes
    // the list's size the number of records.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.records.push_back(line);
    return run;
}

TEST_F(PlayThrough, AFailedEnableIOLogsThreeChecksThenTheSetUpAndExitsWith1) {
    configure({}, {});
    // The variable makes property sets on audio units fail with -10851 inside the probe. The
    // set-up logs its three failed checks before its own message, which names the input device,
    // 16.
    const ProbeRun run =
        runProbe(scratch_, "VIRAV_CORE_AUDIO_INJECT=AudioUnitSetProperty=-10851", kInput);
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.records.size(), 4u) << ::testing::PrintToString(run.records);
    for (int n = 0; n < 3; ++n) {
        EXPECT_NE(run.records[n].find(" ERROR checkErr(_:file:line:) "), std::string::npos)
            << run.records[n];
        EXPECT_NE(run.records[n].find("veltrano.audio.helper Error: -10851 ->  "),
                  std::string::npos);
        EXPECT_NE(run.records[n].find("ca_play_through.cpp:"), std::string::npos) << run.records[n];
    }
    EXPECT_NE(run.records[0], run.records[1]);
    EXPECT_NE(run.records[1], run.records[2]);
    EXPECT_TRUE(run.records[3].ends_with(": setupAUHAL input 16 fail")) << run.records[3];
}

TEST_F(PlayThrough, WithoutTheHalComponentTheProcessExitsWithMinusOne) {
    configure({}, {});
    const ProbeRun run = runProbe(scratch_, "VIRAV_CORE_AUDIO_HIDE_HAL=1", kInput);
    // A parent sees only the low eight bits of an exit code, so -1 arrives as 255.
    EXPECT_EQ(run.status, 255);
    // The same probe without the variable exits with 0, which ties the 255 to the hidden component
    // and not to the devices or the probe.
    const ProbeRun built = runProbe(scratch_, "", kInput);
    EXPECT_EQ(built.status, 0);
}

}  // namespace
