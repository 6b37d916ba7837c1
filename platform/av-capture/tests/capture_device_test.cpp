// Audio capture devices from the CoreAudio stand-in's configuration, recorded beside the screen.

#include "av_capture/capture_device.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <thread>

#include "av_capture/capture_session.hpp"
#include "recording_fixture.hpp"

namespace av_capture_test {
namespace {

using namespace av_capture;

// Gives each test a configuration with one output device and two input devices, on top of the X
// server and directory of the base fixture.
class CaptureDeviceTest : public RecordingTest {
  protected:
    void SetUp() override {
        // Comes first because file() needs the directory that the base creates.
        RecordingTest::SetUp();
        const std::string config = file("devices.json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the variable below names it.
        std::ofstream(config) << R"({"devices": [
            {"uid": "speakers", "name": "Speakers", "output": {"wav": ")"
                              << file("speakers.wav") << R"("}},
            {"uid": "microphone", "name": "Microphone", "input": {"tone_hz": 440}, "channels": 1},
            {"uid": "line-in", "name": "Line In", "input": {"tone_hz": 880}}]})";
        // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the test starts a thread.
        ::setenv("VIRAV_CORE_AUDIO_CONFIG", config.c_str(), 1);
    }
};

// The speakers have only an output, so they must be missing both from the list and from the lookup
// by id. The inputs are expected in the order of the configuration.
TEST_F(CaptureDeviceTest, TheInputDevicesAreTheAudioCaptureDevices) {
    const auto devices = CaptureDevice::devicesWithMediaType(MediaType::audio);
    ASSERT_EQ(devices.size(), 2U);
    EXPECT_EQ(devices[0]->uniqueID(), "microphone");
    EXPECT_EQ(devices[0]->localizedName(), "Microphone");
    EXPECT_EQ(devices[1]->uniqueID(), "line-in");
    EXPECT_TRUE(CaptureDevice::devicesWithMediaType(MediaType::video).empty());
    EXPECT_FALSE(CaptureDevice::deviceWithUniqueID("speakers"));
    const auto input = CaptureDeviceInput::create(CaptureDevice::deviceWithUniqueID("line-in"));
    ASSERT_TRUE(input);
    // The configuration gives line-in no channel count, so this checks the default of two; the
    // microphone asks for one.
    EXPECT_EQ((*input)->channels(), 2U);
    EXPECT_EQ((*input)->sampleRate(), 48000);
}

// Records screen and microphone together and adds a second audio device while the file is being
// written.
TEST_F(CaptureDeviceTest, TheToneIsRecordedAsAnAacTrack) {
    CaptureSession session;
    auto screen = CaptureScreenInput::create(mainDisplay());
    ASSERT_TRUE(screen);
    // 20/600 of a second, so 30 frames per second.
    screen->minFrameDuration = CMTime{20, 600};
    session.addInput(screen);
    auto microphone = CaptureDeviceInput::create(CaptureDevice::deviceWithUniqueID("microphone"));
    ASSERT_TRUE(microphone);
    ASSERT_TRUE(session.canAddInput(*microphone));
    session.addInput(*microphone);
    // The same device a second time is refused; another device is taken.
    EXPECT_FALSE(session.canAddInput(
        *CaptureDeviceInput::create(CaptureDevice::deviceWithUniqueID("microphone"))));
    auto output = std::make_shared<CaptureMovieFileOutput>();
    session.addOutput(output);
    ASSERT_TRUE(output->connectionWithMediaType(MediaType::audio));
    auto log = std::make_shared<RecordingLog>();
    session.startRunning();
    output->startRecording(file("sound.mp4"), log);
    ASSERT_TRUE(log->waitNotice("start " + file("sound.mp4")));
    // Waiting for the start notice first makes sure that this input joins a recording already
    // under way.
    const auto lineIn = CaptureDeviceInput::create(CaptureDevice::deviceWithUniqueID("line-in"));
    ASSERT_TRUE(session.canAddInput(*lineIn));
    session.addInput(*lineIn);
    // The screen, the microphone and line-in.
    EXPECT_EQ(session.inputs().size(), 3U);
    EXPECT_NE(session.describeInputs().find("line-in"), std::string::npos);
    // About a second of screen and sound.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    output->stopRecording();
    ASSERT_TRUE(log->waitFinished(1));
    session.stopRunning();
    EXPECT_FALSE(log->finished()[0].error);
    const auto seen = probe(file("sound.mp4"));
    ASSERT_TRUE(seen);
    // Still one audio stream, although line-in was added during the recording.
    EXPECT_EQ(seen->audioStreams, 1);
    EXPECT_EQ(decode_errors(file("sound.mp4")), "");
    const std::string audio = run_program(
        {FFPROBE_PROGRAM, "-v", "error", "-select_streams", "a", "-show_entries",
         "stream=codec_name,channels,sample_rate", "-of", "csv=p=0", file("sound.mp4")});
    // ffprobe prints the fields in its own order, the sample rate before the channels, whatever
    // order they were asked for in. The single channel is the microphone's.
    EXPECT_EQ(audio, "aac,48000,1\n");
}

}  // namespace
}  // namespace av_capture_test
