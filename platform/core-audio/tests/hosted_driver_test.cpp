// The loopback driver's bundle hosted as one of the system's devices, and the system sound played
// into it coming back at its input.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "standin_fixture.hpp"
#include "test_process.hpp"

namespace {

using namespace standin_test;

// Hosts the driver's bundle beside four configured devices and checks that its device lists,
// answers, shares its rate between processes and carries sound from its output to its input.
// host_the_driver puts the driver and state directories into the settings, and the tests that use
// it call it before configure. The state directory is what the test and the control program it
// runs have in common. In the last test the system sound is sent to the device by making it the
// default output, and an IO proc collects what comes back. TearDown clears the settings and
// reloads, so that no test inherits a hosted driver.
constexpr AudioObjectID kVeltrano = 80;

// Only builds the JSON text; configure puts it in place. The speakers hold the default output, so
// making the loopback device the default is a real change.
std::string two_outputs_two_inputs(const test_support::ScratchDirectory& scratch) {
    return R"({"devices": [
      {"uid": "speakers", "name": "Speakers", "output": {"wav": ")" +
           scratch / "speakers.wav" + R"("}, "default_output": true},
      {"uid": "headphones", "name": "Headphones", "output": {"wav": ")" +
           scratch / "headphones.wav" + R"("}},
      {"uid": "microphone", "name": "Microphone", "input": {"tone_hz": 440}, "channels": 1},
      {"uid": "line-in", "name": "Line In", "input": {"tone_hz": 1000}}]})";
}

// Keeps the order of the system's device list, so the tests check the position as well as the
// names.
std::vector<std::string> device_names() {
    std::vector<std::string> names;
    for (AudioObjectID id : read_ids(kAudioObjectSystemObject, at(kAudioHardwarePropertyDevices)))
        names.push_back(read_text(id, kAudioObjectPropertyName));
    return names;
}

class HostedDriver : public ::testing::Test {
  protected:
    // Runs before scratch_ is destroyed, so the reload happens while the state directory still
    // exists.
    void TearDown() override {
        for (const char* name : {"VIRAV_AUDIO_DRIVER_DIR", "VIRAV_CORE_AUDIO_STATE_DIR",
                                 "VIRAV_CORE_AUDIO_SYSTEM_SOUND"})
            clear_setting(name);
        core_audio::reload();
    }
    void host_the_driver() {
        set_setting("VIRAV_AUDIO_DRIVER_DIR", DRIVER_DIR);
        // The state lies in the test's own scratch directory, so a rate set in one test is not
        // found by the next.
        set_setting("VIRAV_CORE_AUDIO_STATE_DIR", (scratch_ / "state"));
    }
    test_support::ScratchDirectory scratch_;
};

TEST_F(HostedDriver, WithoutTheSettingThereIsNoVeltrano) {
    configure(scratch_ / "devices.json", two_outputs_two_inputs(scratch_));
    EXPECT_EQ(device_names(),
              (std::vector<std::string>{"Speakers", "Headphones", "Microphone", "Line In"}));
}

TEST_F(HostedDriver, TheLoopbackDeviceFollowsTheConfiguredOnesAndAnswersItsProperties) {
    host_the_driver();
    configure(scratch_ / "devices.json", two_outputs_two_inputs(scratch_));
    EXPECT_EQ(device_names(), (std::vector<std::string>{"Speakers", "Headphones", "Microphone",
                                                        "Line In", "Veltrano"}));
    const auto in = kAudioObjectPropertyScopeInput;
    const auto out = kAudioObjectPropertyScopeOutput;
    EXPECT_FALSE(read_text(kVeltrano, kAudioDevicePropertyDeviceUID).empty());
    EXPECT_EQ(read<Float64>(kVeltrano, at(kAudioDevicePropertyNominalSampleRate)), 48000.0);
    EXPECT_EQ(read<UInt32>(kVeltrano, at(kAudioDevicePropertyBufferFrameSize)), 512u);
    EXPECT_EQ(
        read<AudioStreamBasicDescription>(kVeltrano, at(kAudioDevicePropertyStreamFormat, out))
            .mChannelsPerFrame,
        2u);
    EXPECT_EQ(read<AudioBufferList>(kVeltrano, at(kAudioDevicePropertyStreamConfiguration, in))
                  .mBuffers[0]
                  .mNumberChannels,
              2u);
    const auto inputs = read_ids(kVeltrano, at(kAudioDevicePropertyStreams, in));
    const auto outputs = read_ids(kVeltrano, at(kAudioDevicePropertyStreams, out));
    ASSERT_EQ(inputs.size(), 1u);
    ASSERT_EQ(outputs.size(), 1u);
    // The stream ids come from the device's own lists, not from the plus 1 and plus 2 that the
    // configured devices follow.
    EXPECT_EQ(read<UInt32>(inputs[0], at(kAudioStreamPropertyDirection)), 1u);
    EXPECT_EQ(read<UInt32>(outputs[0], at(kAudioStreamPropertyDirection)), 0u);
    EXPECT_EQ(read<AudioObjectID>(outputs[0], at(kAudioObjectPropertyOwner)), kVeltrano);
    for (auto address : {at(kAudioHardwareServiceDeviceProperty_VirtualMainVolume, out),
                         at(kAudioDevicePropertyVolumeScalar, out, 1),
                         at(kAudioDevicePropertyVolumeScalar, out, 2)}) {
        Boolean settable = false;
        ASSERT_EQ(AudioObjectIsPropertySettable(kVeltrano, &address, &settable), 0);
        EXPECT_TRUE(settable);
        ASSERT_EQ(write<Float32>(kVeltrano, address, 0.3f), 0);
        // The volume only has to come back within 1e-4 of what was written, where the configured
        // devices must return it exactly.
        EXPECT_NEAR(read<Float32>(kVeltrano, address), 0.3f, 1e-4);
    }
    auto unknown = at(AUDIO_FOUR_CHAR_CODE('z', 'z', 'z', 'z'));
    UInt32 size = 0;
    // Asking for the size alone must already fail for an unknown selector.
    EXPECT_EQ(AudioObjectGetPropertyDataSize(kVeltrano, &unknown, 0, nullptr, &size),
              kAudioHardwareUnknownPropertyError);
    ASSERT_EQ(write<AudioObjectID>(kAudioObjectSystemObject,
                                   at(kAudioHardwarePropertyDefaultOutputDevice), kVeltrano),
              0);
    EXPECT_EQ(read<AudioObjectID>(kAudioObjectSystemObject,
                                  at(kAudioHardwarePropertyDefaultOutputDevice)),
              kVeltrano);
}

// On the HAL a device's rate is the system's, whichever process set it. Each process hosts a copy
// of the plug-in, so the copy of a process that starts later takes the shared rate before it
// answers.
TEST_F(HostedDriver, ARateSetByAnotherProcessIsTheRateALaterProcessLists) {
    host_the_driver();
    configure(scratch_ / "devices.json", two_outputs_two_inputs(scratch_));
    ASSERT_EQ(read_text(kVeltrano, kAudioDevicePropertyDeviceUID), "VeltranoAudio2ch_UID");
    // This process sets the rate and ends before the next one starts, so the rate has to survive
    // outside both of them.
    ASSERT_EQ(test_support::run_capture({STANDIN_CTL, "set-rate", "VeltranoAudio2ch_UID", "96000"})
                  .status,
              0);
    const auto listed = test_support::run_capture({STANDIN_CTL, "list"});
    ASSERT_EQ(listed.status, 0);
    std::istringstream lines(listed.out);
    // Stays empty if no line has the uid, so a missing device fails the comparison below just as a
    // wrong rate does.
    std::optional<double> rate;
    for (std::string line; std::getline(lines, line);) {
        const auto device = nlohmann::json::parse(line);
        if (device["uid"] == "VeltranoAudio2ch_UID") rate = device["sample_rate"].get<double>();
    }
    EXPECT_EQ(rate, 96000.0) << listed.out;
}

// left is guarded by the lock, while frames is atomic so that the waiting loop can poll it without
// holding up the proc.
struct Captured {
    std::mutex lock;
    std::vector<float> left;
    std::atomic<std::size_t> frames{0};
};

// Needs stereo input: a frame is 2 floats or 8 bytes, so 4096 bytes are 512 frames, and the left
// sample of frame n is at 2 * n. The input is used without a null check, so the device must have
// one.
OSStatus capture(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* input,
                 const AudioTimeStamp*, AudioBufferList*, const AudioTimeStamp*, void* context) {
    auto& captured = *static_cast<Captured*>(context);
    const auto* samples = static_cast<const float*>(input->mBuffers[0].mData);
    const std::size_t frames = input->mBuffers[0].mDataByteSize / 8;
    std::lock_guard hold(captured.lock);
    for (std::size_t n = 0; n < frames; ++n) captured.left.push_back(samples[2 * n]);
    captured.frames += frames;
    return 0;
}

TEST_F(HostedDriver, ItsInputGivesBackWhatTheSystemSoundPlaysIntoIt) {
    host_the_driver();
    write_ramp(scratch_ / "system-sound.wav", 48000, 2, 48000);
    set_setting("VIRAV_CORE_AUDIO_SYSTEM_SOUND", (scratch_ / "system-sound.wav"));
    configure(scratch_ / "devices.json", two_outputs_two_inputs(scratch_));
    // Full volume keeps the ramp's step at 1/65536, about 1.53e-5. At 0.3 it would be about
    // 4.6e-6, outside the 1e-6 tolerance used below.
    ASSERT_EQ(write<Float32>(kVeltrano,
                             at(kAudioHardwareServiceDeviceProperty_VirtualMainVolume,
                                kAudioObjectPropertyScopeOutput),
                             1.0f),
              0);
    // The system sound follows the default output onto the loopback device.
    ASSERT_EQ(write<AudioObjectID>(kAudioObjectSystemObject,
                                   at(kAudioHardwarePropertyDefaultOutputDevice), kVeltrano),
              0);
    Captured captured;
    AudioDeviceIOProcID proc = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(kVeltrano, capture, &captured, &proc), 0);
    ASSERT_EQ(AudioDeviceStart(kVeltrano, proc), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for half a second of sound, 24000 frames. The loop also ends quietly at the deadline,
    // and the size check after it is what reports too few frames.
    while (captured.frames < 48000 / 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AudioTimeStamp now{};
    EXPECT_EQ(AudioDeviceGetCurrentTime(kVeltrano, &now), 0);
    EXPECT_EQ(now.mRateScalar, 1.0);
    // Ends the proc before the samples are examined and before captured, which it writes to, goes
    // out of scope.
    ASSERT_EQ(AudioDeviceDestroyIOProcID(kVeltrano, proc), 0);
    std::lock_guard hold(captured.lock);
    ASSERT_GE(captured.left.size(), 48000u / 2);
    // A run of 1024 frames that climbs the ramp step by step is the system sound come back.
    std::size_t run = 0, longest = 0;
    for (std::size_t n = 1; n < captured.left.size(); ++n) {
        const float step = captured.left[n] - captured.left[n - 1];
        // Silence, a gap or the ramp's return from about 0.73 to 0 sets the run back to zero, so
        // only unbroken stretches add up.
        run = captured.left[n] > 0.0f && std::abs(step - 1.0f / 65536.0f) < 1e-6f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // With 512 frames to a cycle, a run this long cannot fit in one cycle, so the sound must also
    // join without a break from one cycle to the next.
    EXPECT_GE(longest, 1024u);
}

}  // namespace
