// The HAL output unit as an input on a tone device, the default output unit playing into a WAV
// file, the Varispeed unit's rate against its pulls, components and injected statuses.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "toolbox_fixture.hpp"

namespace {

using namespace standin_test;
using namespace toolbox_test;

// The tests drive the units through their C interface on configured devices: the HAL unit as an
// input, the default output unit into a WAV file, and the Varispeed unit rendered directly by the
// test. Callbacks receive a `Capture` or `Source` through their refCon and leave there what they
// saw, which the test checks after stopping the unit or finishing its renders. Most tests follow
// the order the units demand: set properties, initialize, then start or render, with calls out of
// that order expected to fail with a given status.
class AudioUnits : public ::testing::Test {
  protected:
    // Injected statuses outlast the test that set them unless cleared, and would answer calls in
    // the next one.
    void TearDown() override { core_audio::clear_injected_statuses(); }
    test_support::ScratchDirectory scratch_;
};

TEST_F(AudioUnits, ComponentsAreFoundByDescriptionAndTheHalOneCanBeHidden) {
    const AudioComponentDescription hal{kAudioUnitType_Output, kAudioUnitSubType_HALOutput,
                                        kAudioUnitManufacturer_Apple, 0, 0};
    // Zero fields in a description match anything, so this finds every component of the output
    // type.
    const AudioComponentDescription anyOutput{kAudioUnitType_Output, 0, 0, 0, 0};
    AudioComponent first = AudioComponentFindNext(nullptr, &anyOutput);
    // Passing the previous component continues the search after it; the third search returns null,
    // so there are exactly two output components.
    AudioComponent second = AudioComponentFindNext(first, &anyOutput);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(AudioComponentFindNext(second, &anyOutput), nullptr);
    EXPECT_EQ(AudioComponentFindNext(nullptr, &hal), first);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no device runs, the test's thread is the one reader.
    ::setenv("VIRAV_CORE_AUDIO_HIDE_HAL", "1", 1);
    // No reload lies between the setting and the search, so hiding takes effect at once and leaves
    // the other output component as the first match.
    EXPECT_EQ(AudioComponentFindNext(nullptr, &hal), nullptr);
    EXPECT_EQ(AudioComponentFindNext(nullptr, &anyOutput), second);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): as above.
    ::unsetenv("VIRAV_CORE_AUDIO_HIDE_HAL");
    AudioUnit unit = nullptr;
    EXPECT_EQ(AudioComponentInstanceNew(nullptr, &unit), kAudio_ParamError);
    EXPECT_EQ(AudioUnitInitialize(reinterpret_cast<AudioUnit>(std::uintptr_t{0xdead})),
              kAudio_ParamError);
}

// `lock` guards the vectors and lastStatus, which the callback writes and the test reads. `slices`
// is atomic so the test can poll it without the lock, and `list` is used by the callback alone.
struct Capture {
    AudioUnit unit = nullptr;
    std::mutex lock;
    std::vector<Float64> times;
    std::vector<float> left;
    std::atomic<int> slices{0};
    OSStatus lastStatus = 0;
    AudioBufferList list{};
};

OSStatus captureInput(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* time,
                      UInt32 bus, UInt32 frames, AudioBufferList*) {
    auto& capture = *static_cast<Capture*>(refCon);
    // The list is set up afresh for each slice, because the render replaces the null pointer with
    // the unit's memory. One buffer of one channel matches the mono client format the test sets.
    capture.list.mNumberBuffers = 1;
    capture.list.mBuffers[0] = {1, 0, nullptr};  // the unit lends its memory
    // Time, bus and frame count are passed on exactly as the callback got them, so the render
    // fetches the slice just announced.
    const OSStatus status = AudioUnitRender(capture.unit, flags, time, bus, frames, &capture.list);
    std::lock_guard hold(capture.lock);
    capture.lastStatus = status;
    // Recorded even when the render fails, so the check of the time stamps covers every slice.
    capture.times.push_back(time->mSampleTime);
    if (status == 0) {
        const auto* samples = static_cast<const float*>(capture.list.mBuffers[0].mData);
        // The samples are copied out because the memory belongs to the unit.
        capture.left.insert(capture.left.end(), samples, samples + frames);
    }
    // Counted after the slice is stored, so a test that sees 20 slices also finds the data of 20.
    ++capture.slices;
    return status;
}

TEST_F(AudioUnits, TheHalUnitHandsEachInputSliceInTheClientsFormatWithItsTimeStamp) {
    configure(scratch_ / "devices.json", R"({"devices": [{"uid": "mic", "name": "Mic",
        "input": {"tone_hz": 1000}, "channels": 2, "sample_rate": 16000, "buffer_frames": 160}]})");
    Capture capture;
    // The callback renders from this very unit, so the handle has to be in place before the start.
    capture.unit = newUnit(kAudioUnitType_Output, kAudioUnitSubType_HALOutput);
    AudioUnit unit = capture.unit;
    EXPECT_EQ(
        (getProperty<UInt32>(unit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Output, 0)),
        1u);
    // Element 1 is the input side and element 0 the output side. Turning the first on and the
    // second off makes the unit a pure capture unit.
    ASSERT_EQ(
        setProperty(unit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Input, 1, UInt32{1}),
        0);
    ASSERT_EQ(
        setProperty(unit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Output, 0, UInt32{0}),
        0);
    // No device has the identifier 99; the first configured device is 16.
    EXPECT_EQ(setProperty(unit, kAudioOutputUnitProperty_CurrentDevice, kAudioUnitScope_Global, 0,
                          AudioObjectID{99}),
              kAudioUnitErr_InvalidPropertyValue);
    ASSERT_EQ(setProperty(unit, kAudioOutputUnitProperty_CurrentDevice, kAudioUnitScope_Global, 0,
                          AudioObjectID{16}),
              0);
    EXPECT_EQ(
        (getProperty<UInt32>(unit, kAudioDevicePropertyBufferFrameSize, kAudioUnitScope_Global, 0)),
        160u);

    // The device side is interleaved; the client side starts as the device's channels apart.
    const auto device = getProperty<AudioStreamBasicDescription>(
        unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 1);
    EXPECT_EQ(device.mChannelsPerFrame, 2u);
    // Two interleaved channels of 4 bytes give 8 bytes a frame; on the client side each channel
    // has its own buffer, so a frame there is 4 bytes.
    EXPECT_EQ(device.mBytesPerFrame, 8u);
    auto client = getProperty<AudioStreamBasicDescription>(unit, kAudioUnitProperty_StreamFormat,
                                                           kAudioUnitScope_Output, 1);
    EXPECT_EQ(client.mChannelsPerFrame, 2u);
    EXPECT_EQ(client.mBytesPerFrame, 4u);
    EXPECT_EQ(client.mSampleRate, 16000.0);
    // The device side's format cannot be set here; only the client side is the caller's to choose.
    EXPECT_EQ(setProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 1, client),
              kAudioUnitErr_PropertyNotWritable);
    // With the channels apart, bytes per frame do not depend on the channel count, so nothing else
    // in the format has to change for mono.
    client.mChannelsPerFrame = 1;
    ASSERT_EQ(setProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 1, client),
              0);
    ASSERT_EQ(setProperty(unit, kAudioOutputUnitProperty_SetInputCallback, kAudioUnitScope_Global,
                          0, AURenderCallbackStruct{captureInput, &capture}),
              0);
    EXPECT_EQ(AudioOutputUnitStart(unit), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(AudioUnitInitialize(unit), 0);
    ASSERT_EQ(AudioOutputUnitStart(unit), 0);
    EXPECT_EQ(
        (getProperty<UInt32>(unit, kAudioOutputUnitProperty_IsRunning, kAudioUnitScope_Global, 0)),
        1u);
    // A running unit refuses a device change, even to the device it already has.
    EXPECT_EQ(setProperty(unit, kAudioOutputUnitProperty_CurrentDevice, kAudioUnitScope_Global, 0,
                          AudioObjectID{16}),
              kAudioUnitErr_CannotDoInCurrentContext);
    // 20 slices of 160 frames give the 3200 samples that the sine check below needs.
    ASSERT_TRUE(waitUntil([&] { return capture.slices >= 20; }));
    ASSERT_EQ(AudioOutputUnitStop(unit), 0);
    EXPECT_EQ(
        (getProperty<UInt32>(unit, kAudioOutputUnitProperty_IsRunning, kAudioUnitScope_Global, 0)),
        0u);
    const int slices = capture.slices;
    // 50 ms is five device buffers, long enough for a device that was still running to deliver
    // more slices.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(capture.slices, slices) << "no slice after the stop";

    std::lock_guard hold(capture.lock);
    EXPECT_EQ(capture.lastStatus, 0);
    // Each stamp is exactly one buffer after the last, so no slice was lost, repeated or
    // reordered.
    for (std::size_t n = 1; n < capture.times.size(); ++n)
        ASSERT_EQ(capture.times[n] - capture.times[n - 1], 160.0);
    // A 1 kHz sine at 16 kHz: 16 samples a period, crossing zero upwards once each.
    ASSERT_GE(capture.left.size(), 3200u);
    int upward = 0;
    float peak = 0;
    for (std::size_t n = 1; n < 3200; ++n) {
        // Counts a step from below zero to zero or above, so a sample that lands exactly on zero
        // is counted once.
        upward += capture.left[n - 1] < 0 && capture.left[n] >= 0;
        peak = std::max(peak, std::fabs(capture.left[n]));
    }
    // 3200 samples / 16 a period = 200 crossings; the tolerance of 2 covers where in the period
    // the capture begins and ends.
    EXPECT_NEAR(upward, 200, 2);
    // Crossings alone would also pass for a tiny signal, so the level is checked too.
    EXPECT_GT(peak, 0.1f);
}

TEST_F(AudioUnits, RenderingTheHalUnitOutsideItsInputCallbackFails) {
    configure(scratch_ / "devices.json", R"({"devices": [{"uid": "mic", "name": "Mic",
        "input": {"tone_hz": 1000}, "channels": 1, "default_input": true}]})");
    AudioUnit unit = newUnit(kAudioUnitType_Output, kAudioUnitSubType_HALOutput);
    ASSERT_EQ(AudioUnitInitialize(unit), 0);
    AudioBufferList list{1, {{1, 0, nullptr}}};
    AudioTimeStamp time{};
    AudioUnitRenderActionFlags flags = 0;
    // The input element exists but has a slice to give only during the input callback.
    EXPECT_EQ(AudioUnitRender(unit, &flags, &time, 1, 64, &list),
              kAudioUnitErr_CannotDoInCurrentContext);
    // Element 0 is refused with a different status: it is not an element to render input from.
    EXPECT_EQ(AudioUnitRender(unit, &flags, &time, 0, 64, &list), kAudioUnitErr_InvalidElement);
}

// What constantSource plays and what it saw. The counters are atomic because a running output unit
// calls it while the test polls.
struct Source {
    float value = 0.25f;
    std::atomic<std::uint64_t> frames{0};
    std::atomic<int> calls{0};
    std::atomic<double> firstTime{-1.0};
};

OSStatus constantSource(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp* time,
                        UInt32, UInt32 frames, AudioBufferList* data) {
    auto& source = *static_cast<Source*>(refCon);
    // The increment yields the old count, so only the first call stores its time.
    if (source.calls++ == 0) source.firstTime = time->mSampleTime;
    // Each buffer takes `frames` floats, one channel to a buffer.
    for (UInt32 b = 0; b < data->mNumberBuffers; ++b) {
        auto* samples = static_cast<float*>(data->mBuffers[b].mData);
        std::fill(samples, samples + frames, source.value);
    }
    source.frames += frames;
    return 0;
}

TEST_F(AudioUnits, TheDefaultOutputUnitPlaysItsInputIntoTheDefaultDevice) {
    configure(scratch_ / "devices.json", R"({"devices": [{"uid": "spk", "name": "Speaker",
        "output": {"wav": ")" + scratch_ / "out.wav" +
                                             R"("}, "channels": 2, "sample_rate": 48000,
        "buffer_frames": 480, "default_output": true}]})");
    AudioUnit unit = newUnit(kAudioUnitType_Output, kAudioUnitSubType_DefaultOutput);
    // The unit picked the configured default device by itself; the test never sets one.
    EXPECT_EQ((getProperty<AudioObjectID>(unit, kAudioOutputUnitProperty_CurrentDevice,
                                          kAudioUnitScope_Global, 0)),
              16u);
    // This kind of unit plays only, so its input side cannot be switched on.
    EXPECT_EQ(
        setProperty(unit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Input, 1, UInt32{1}),
        kAudioUnitErr_PropertyNotWritable);
    Source source;
    ASSERT_EQ(setProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                          AURenderCallbackStruct{constantSource, &source}),
              0);
    // One channel from the client: the device's second channel plays silence.
    auto client = getProperty<AudioStreamBasicDescription>(unit, kAudioUnitProperty_StreamFormat,
                                                           kAudioUnitScope_Input, 0);
    client.mChannelsPerFrame = 1;
    ASSERT_EQ(setProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, client),
              0);
    ASSERT_EQ(AudioUnitInitialize(unit), 0);
    ASSERT_EQ(AudioOutputUnitStart(unit), 0);
    // 9600 frames are 20 buffers of 480, or 0.2 s at 48 kHz.
    ASSERT_TRUE(waitUntil([&] { return source.frames >= 9600; }));
    ASSERT_EQ(AudioOutputUnitStop(unit), 0);
    EXPECT_EQ(source.firstTime, 0.0);  // time stamps start at zero unless told otherwise
    // `remix 1` keeps the first channel alone. sox prints its statistics on the error stream, so
    // that is joined to the captured output.
    const std::string left =
        test_support::run_command("sox '" + scratch_ / "out.wav" + "' -n remix 1 stat 2>&1");
    EXPECT_NE(left.find("Maximum amplitude:     0.250000"), std::string::npos) << left;
    const std::string right =
        test_support::run_command("sox '" + scratch_ / "out.wav" + "' -n remix 2 stat 2>&1");
    EXPECT_NE(right.find("Maximum amplitude:     0.000000"), std::string::npos) << right;
}

TEST_F(AudioUnits, TheVarispeedUnitPullsItsRateTimesTheFramesItRenders) {
    // No device is needed: the test's own AudioUnitRender calls drive this unit.
    configure(scratch_ / "devices.json", R"({"devices": []})");
    AudioUnit unit = newUnit(kAudioUnitType_FormatConverter, kAudioUnitSubType_Varispeed);
    Source source;
    ASSERT_EQ(setProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                          AURenderCallbackStruct{constantSource, &source}),
              0);
    AudioUnitParameterValue rate = 0;
    ASSERT_EQ(
        AudioUnitGetParameter(unit, kVarispeedParam_PlaybackRate, kAudioUnitScope_Global, 0, &rate),
        0);
    EXPECT_EQ(rate, 1.0f);
    // A known parameter with a value out of range and an unknown parameter give different
    // statuses.
    EXPECT_EQ(AudioUnitSetParameter(unit, kVarispeedParam_PlaybackRate, kAudioUnitScope_Global, 0,
                                    0.1f, 0),
              kAudio_ParamError);
    EXPECT_EQ(AudioUnitSetParameter(unit, 7, kAudioUnitScope_Global, 0, 1.0f, 0),
              kAudioUnitErr_InvalidParameter);
    ASSERT_EQ(AudioUnitSetParameter(unit, kVarispeedParam_PlaybackRate, kAudioUnitScope_Global, 0,
                                    1.5f, 0),
              0);
    AudioBufferList list{1, {{1, 0, nullptr}}};
    AudioTimeStamp time{};
    // A start other than zero shows that the source is given the caller's time stamp and not a
    // count of the unit's own.
    time.mSampleTime = 1000;
    time.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags flags = 0;
    EXPECT_EQ(AudioUnitRender(unit, &flags, &time, 0, 512, &list), kAudioUnitErr_Uninitialized);
    auto format = getProperty<AudioStreamBasicDescription>(unit, kAudioUnitProperty_StreamFormat,
                                                           kAudioUnitScope_Input, 0);
    // Both sides get the same mono 48 kHz format, so the playback rate alone decides how many
    // frames are pulled.
    format.mChannelsPerFrame = 1;
    format.mSampleRate = 48000;
    ASSERT_EQ(setProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Input, 0, format),
              0);
    ASSERT_EQ(setProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, format),
              0);
    ASSERT_EQ(AudioUnitInitialize(unit), 0);
    // Once initialized, the unit no longer takes a format, not even the one it has.
    EXPECT_EQ(setProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, format),
              kAudioUnitErr_Initialized);
    // 200 renders of 512 give 102400 frames, so about 153600 are pulled; over that length the
    // resampler's delay stays well within the tolerance.
    const int renders = 200;
    for (int n = 0; n < renders; ++n) {
        // The last render left the unit's pointer in the list; null asks the unit for its memory
        // again.
        list.mBuffers[0] = {1, 0, nullptr};
        ASSERT_EQ(AudioUnitRender(unit, &flags, &time, 0, 512, &list), 0);
        time.mSampleTime += 512;
    }
    EXPECT_EQ(source.firstTime, 1000.0);
    // The resampler's own delay aside, 1.5 input frames go into each output frame.
    const double pulled = static_cast<double>(source.frames);
    EXPECT_NEAR(pulled / (renders * 512.0), 1.5, 0.03);
    const auto* samples = static_cast<const float*>(list.mBuffers[0].mData);
    // A constant signal stays constant at any rate, and by the last render the start of the
    // resampling is long past.
    EXPECT_NEAR(samples[100], 0.25f, 0.01f);
}

TEST_F(AudioUnits, AnInjectedStatusAnswersInPlaceOfTheCall) {
    configure(scratch_ / "devices.json", R"({"devices": []})");
    AudioUnit unit = newUnit(kAudioUnitType_Output, kAudioUnitSubType_HALOutput);
    // The status is tied to this one property, so setting any other still works, as the
    // StartTimestampsAtZero call shows.
    core_audio::inject_status("AudioUnitSetProperty", kAudioOutputUnitProperty_EnableIO, -10851);
    EXPECT_EQ(
        setProperty(unit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Input, 1, UInt32{1}),
        -10851);
    // Still off: the injected status took the place of the call, so the value was not stored.
    EXPECT_EQ(
        (getProperty<UInt32>(unit, kAudioOutputUnitProperty_EnableIO, kAudioUnitScope_Input, 1)),
        0u);
    EXPECT_EQ(setProperty(unit, kAudioOutputUnitProperty_StartTimestampsAtZero,
                          kAudioUnitScope_Global, 0, UInt32{0}),
              0);
    // With no identifier given, the status is not tied to one parameter. A rate of 1.0 is
    // otherwise valid, so -4 can come only from here.
    core_audio::inject_status("AudioUnitSetParameter", std::nullopt, -4);
    AudioUnit varispeed = newUnit(kAudioUnitType_FormatConverter, kAudioUnitSubType_Varispeed);
    EXPECT_EQ(AudioUnitSetParameter(varispeed, kVarispeedParam_PlaybackRate, kAudioUnitScope_Global,
                                    0, 1.0f, 0),
              -4);
    const auto log = core_audio::call_log();
    // A log line holds the call, the unit's handle as a decimal number, the property's number and
    // the status returned; 2003 is EnableIO.
    EXPECT_NE(
        std::find(log.begin(), log.end(),
                  "AudioUnitSetProperty " + std::to_string(reinterpret_cast<std::uintptr_t>(unit)) +
                      " 2003: -10851"),
        log.end());
}

}  // namespace
