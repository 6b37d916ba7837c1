// Device records read from the CoreAudio stand-in, and the reads they make.

#include "audio_relay/audio_device.hpp"

#include <gtest/gtest.h>

#include "relay_log.hpp"
#include "standin_fixture.hpp"

namespace {

// Gives each test a freshly configured output and input device, addressed below as 16 and 32.
// Their figures differ, so a value read from the wrong device shows up.
class AudioDeviceRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        relay_test::log_directory();
        standin_test::configure(scratch_ / "devices.json", R"({"devices": [
          {"uid": "out", "name": "Out", "output": {"wav": ")" + scratch_ / "out.wav" +
                                                               R"("},
           "sample_rate": 44100, "buffer_frames": 256, "safety_offset": 24, "latency": 96},
          {"uid": "in", "name": "In", "input": {"tone_hz": 440}, "channels": 1,
           "buffer_frames": 128, "safety_offset": 8, "latency": 32}]})");
        // Emptied last, so that the log checks below count only the calls made after set-up, that
        // is, those of the record under test.
        core_audio::clear_call_log();
    }
    test_support::ScratchDirectory scratch_;
};

TEST_F(AudioDeviceRecord, IdentifierZeroIsAllZerosAndReadsNothing) {
    const audio_relay::AudioDevice device(0, true);
    EXPECT_EQ(device.identifier, 0u);
    EXPECT_TRUE(device.isInput);
    // One sum stands for four zero checks; the format's integer fields are summed the same way
    // below.
    EXPECT_EQ(
        device.safetyOffset + device.bufferSizeFrames + device.streamLatency + device.deviceLatency,
        0u);
    EXPECT_EQ(device.format.mSampleRate, 0.0);
    EXPECT_EQ(device.format.mFormatID + device.format.mFormatFlags + device.format.mBytesPerPacket +
                  device.format.mFramesPerPacket + device.format.mBytesPerFrame +
                  device.format.mChannelsPerFrame + device.format.mBitsPerChannel,
              0u);
    EXPECT_TRUE(core_audio::call_log().empty());
}

// Stream and device latency are read with the same selector, scope and object. The call therefore
// appears twice in the log and both fields hold 32.
TEST_F(AudioDeviceRecord, ADeviceIsReadInItsDirectionsScopeInTheTablesOrder) {
    const audio_relay::AudioDevice input(32, true);
    EXPECT_EQ(input.safetyOffset, 8u);
    EXPECT_EQ(input.bufferSizeFrames, 128u);
    EXPECT_EQ(input.streamLatency, 32u);
    EXPECT_EQ(input.deviceLatency, 32u);
    EXPECT_EQ(input.format.mChannelsPerFrame, 1u);
    EXPECT_EQ(core_audio::call_log(),
              (std::vector<std::string>{"AudioObjectGetPropertyData 32 saft inpt 0: 0",
                                        "AudioObjectGetPropertyData 32 fsiz inpt 0: 0",
                                        "AudioObjectGetPropertyData 32 ltnc inpt 0: 0",
                                        "AudioObjectGetPropertyData 32 ltnc inpt 0: 0",
                                        "AudioObjectGetPropertyData 32 sfmt inpt 0: 0"}));
}

TEST_F(AudioDeviceRecord, AFailedLatencyReadLeavesBothLatenciesZeroAndTheOtherFieldsAreRead) {
    // The injected status is keyed by selector, so it hits both latency reads and no other
    // property.
    core_audio::inject_status("AudioObjectGetPropertyData", kAudioDevicePropertyLatency, -10851);
    const audio_relay::AudioDevice output(16, false);
    // Injection outlives the record, so it is lifted as soon as the constructor has run.
    core_audio::clear_injected_statuses();
    EXPECT_EQ(output.streamLatency, 0u);
    EXPECT_EQ(output.deviceLatency, 0u);
    EXPECT_EQ(output.safetyOffset, 24u);
    EXPECT_EQ(output.bufferSizeFrames, 256u);
    EXPECT_EQ(output.format.mSampleRate, 44100.0);
    // Five calls, as on success: a failed read does not stop the ones after it.
    EXPECT_EQ(core_audio::call_log().size(), 5u);
    EXPECT_EQ(relay_test::records_with("veltrano.audio.helper Error: -10851 ->  ").size(), 2u);
}

}  // namespace
