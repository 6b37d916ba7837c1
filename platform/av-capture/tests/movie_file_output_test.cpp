// The session, the screen input and the movie file output together under an X server of the
// test's own, read back by ffprobe and ffmpeg.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "av_capture/capture_session.hpp"
#include "dispatch_lite/dispatch.hpp"
#include "recording_fixture.hpp"
#include "window_server/connection.hpp"
#include "window_server/display_list.hpp"

namespace av_capture_test {
namespace {

using namespace av_capture;

// Counts the video buffers that go into files, and may act on each.
class Counter : public CaptureFileOutputDelegate {
  public:
    bool shouldProvideSampleAccurateRecordingStart() override { return true; }
    // Numbers each video buffer, wakes the waiting test and then runs the test's own action. Audio
    // buffers are passed over.
    void didOutputSampleBuffer(const SampleBuffer& buffer) override {
        if (buffer.formatDescription != MediaType::video) return;
        // Holds for every test that uses this delegate, so each of them has to set the screen
        // input to 1/30 s per frame.
        EXPECT_EQ(buffer.duration, (CMTime{20, 600}));
        long seen = 0;
        {
            // The count is atomic, yet it is raised under the lock: otherwise a waiter could check
            // the old count, miss the notification and sleep on.
            std::lock_guard hold(lock);
            seen = ++frames;
        }
        counted.notify_all();
        // Called with the lock released, so the action may call into the output or take its time
        // without blocking waitFrames().
        if (onFrame) onFrame(seen);
    }
    // Counts from the delegate's creation, not from the call, so frames already seen are included.
    // Returns false after 20 seconds.
    bool waitFrames(long count) {
        std::unique_lock hold(lock);
        return counted.wait_for(hold, std::chrono::seconds(20), [&] { return frames >= count; });
    }
    std::mutex lock;
    std::condition_variable counted;
    // Atomic because the tests also read it without the lock.
    std::atomic<long> frames{0};
    // Read without the lock, so it has to be set before the session starts to run.
    std::function<void(long)> onFrame;
};

// Holds the parts of a recording still unconnected. Tests with the usual setup call assemble();
// the others join the parts themselves to vary the input or to look at the steps between.
class MovieFileOutputTest : public RecordingTest {
  protected:
    // A running session of the main display at 30 frames per second into `output`.
    void assemble(bool withSettings = true) {
        screen = CaptureScreenInput::create(mainDisplay());
        ASSERT_TRUE(screen);
        // Rounds to 20/600, the very duration that the delegate expects of each buffer.
        screen->minFrameDuration = CMTimeMakeWithSeconds(1.0 / 30, 600);
        ASSERT_TRUE(session.canAddInput(screen));
        session.addInput(screen);
        // An input already in the session is refused a second time, as is the output below.
        ASSERT_FALSE(session.canAddInput(screen));
        ASSERT_TRUE(session.canAddOutput(output));
        session.addOutput(output);
        ASSERT_FALSE(session.canAddOutput(output));
        output->setMovieFragmentInterval(kCMTimeInvalid);
        if (withSettings) {
            // The connection exists only once both the input and the output are in the session, so
            // the settings have to wait until here.
            const auto video = output->connectionWithMediaType(MediaType::video);
            ASSERT_TRUE(video);
            ASSERT_TRUE(output->setOutputSettings({"avc1", 1280, 720}, *video));
        }
        // Set before the session runs, so that no recorded frame escapes the count.
        output->setDelegate(counter);
        session.startRunning();
    }

    CaptureSession session;
    std::shared_ptr<CaptureScreenInput> screen;
    std::shared_ptr<CaptureMovieFileOutput> output = std::make_shared<CaptureMovieFileOutput>();
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
};

TEST_F(MovieFileOutputTest, OneFileIsH264At1280x720WithEveryFrameDelivered) {
    assemble();
    const auto started = std::chrono::steady_clock::now();
    output->startRecording(file("one.mp4"), log);
    ASSERT_TRUE(log->waitNotice("start " + file("one.mp4")));
    // Frames flow soon after the start (a fraction of a second on an idle machine; the bound
    // leaves room for a machine busy with parallel builds and tests).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    // 45 frames are one and a half seconds of recording.
    ASSERT_TRUE(counter->waitFrames(45));
    EXPECT_TRUE(output->isRecording());
    output->stopRecording();
    // The state changes at once, while the file's end is reported later through the log.
    EXPECT_FALSE(output->isRecording());
    ASSERT_TRUE(log->waitFinished(1));
    session.stopRunning();
    EXPECT_FALSE(log->finished()[0].error.has_value());

    const auto seen = probe(file("one.mp4"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->codec, "h264");
    EXPECT_EQ(seen->width, 1280);
    EXPECT_EQ(seen->height, 720);
    // The delegate sees the buffers that go into files, so both counts must agree exactly; a frame
    // dropped or written twice would show here.
    EXPECT_EQ(seen->frames, counter->frames.load());
    // At 30 frames per second, 45 frames last 1.5 s. The tolerance of 5 ms is well below one
    // frame's 33 ms.
    EXPECT_NEAR(seen->duration, counter->frames / 30.0, 0.005);
    EXPECT_EQ(seen->audioStreams, 0);
    EXPECT_EQ(decode_errors(file("one.mp4")), "");
}

TEST_F(MovieFileOutputTest, AStartWhileRecordingSwitchesAtTheNextFrameLosingNone) {
    // Every 20th frame asks for the next file, as the recorder does at a chunk's end.
    std::atomic<int> files{1};
    // The test itself starts file 0; frame 20 then asks for 1.mp4 and frame 40 for 2.mp4, after
    // which the limit of three files stops further switches. The action is installed before
    // assemble() starts the session.
    counter->onFrame = [&](long seen) {
        if (seen % 20 == 0 && files < 3)
            output->startRecording(file(std::to_string(files++) + ".mp4"), log);
    };
    assemble();
    output->startRecording(file("0.mp4"), log);
    ASSERT_TRUE(log->waitNotice("start " + file("2.mp4")));
    // The last switch is asked for at frame 40, so this leaves about 15 frames for the third file.
    ASSERT_TRUE(counter->waitFrames(55));
    output->stopRecording();
    ASSERT_TRUE(log->waitFinished(3));
    session.stopRunning();

    // Each file starts before the one before it is reported finished; starts and finishes come
    // in file order (when a file's finish comes beside the next frames is the finishing queue's).
    const auto notices = log->notices();
    // Position of a notice in the log, or the log's size if it never came.
    const auto at = [&](const std::string& notice) {
        return std::ranges::find(notices, notice) - notices.begin();
    };
    // One start and one finish for each of the three files.
    ASSERT_EQ(notices.size(), 6U);
    for (int index = 0; index < 3; ++index) {
        const std::string path = file(std::to_string(index) + ".mp4");
        EXPECT_LT(at("start " + path), at("finish " + path));
        if (index == 0) continue;
        const std::string before = file(std::to_string(index - 1) + ".mp4");
        EXPECT_LT(at("start " + before), at("start " + path));
        // The overlap is wanted: the next file has started before the previous one is reported
        // finished.
        EXPECT_LT(at("start " + path), at("finish " + before));
        EXPECT_LT(at("finish " + before), at("finish " + path));
    }
    long total = 0;
    for (int index = 0; index < 3; ++index) {
        const auto seen = probe(file(std::to_string(index) + ".mp4"));
        ASSERT_TRUE(seen) << index;
        // The frame that asks for the switch is still the last of the old file, so frames 1 to 20
        // and 21 to 40 fill the first two. The third holds whatever came until the stop, so its
        // length is not fixed.
        if (index < 2) {
            EXPECT_EQ(seen->frames, 20) << index;
        }
        EXPECT_EQ(decode_errors(file(std::to_string(index) + ".mp4")), "") << index;
        total += seen->frames;
    }
    // Together the files hold each delivered frame once, with none lost or doubled at a switch.
    EXPECT_EQ(total, counter->frames.load());
}

TEST_F(MovieFileOutputTest, PausedTimeIsInNoFile) {
    assemble();
    output->startRecording(file("paused.mp4"), log);
    ASSERT_TRUE(counter->waitFrames(15));
    output->pauseRecording();
    EXPECT_TRUE(output->isRecordingPaused());
    ASSERT_TRUE(log->waitNotice("pause " + file("paused.mp4")));
    // Read only after the pause notice, when the count has to stand still.
    const long before = counter->frames;
    // Half a second of screen goes by unrecorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Without the pause, about 15 more frames would have come in this time.
    EXPECT_EQ(counter->frames.load(), before);
    output->resumeRecording();
    EXPECT_FALSE(output->isRecordingPaused());
    ASSERT_TRUE(log->waitNotice("resume " + file("paused.mp4")));
    // Waits for frames beyond the count at the pause, which shows that recording really goes on.
    ASSERT_TRUE(counter->waitFrames(before + 15));
    output->stopRecording();
    ASSERT_TRUE(log->waitFinished(1));
    session.stopRunning();
    const auto seen = probe(file("paused.mp4"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->frames, counter->frames.load());
    // The duration follows from the frames alone; if the pause were in the file, it would be half
    // a second too long.
    EXPECT_NEAR(seen->duration, counter->frames / 30.0, 0.005);
}

// No output settings are given, so the size comes from the input: 640x360 at a factor of 0.5 makes
// 320x180.
TEST_F(MovieFileOutputTest, WithoutSettingsTheCropTimesTheScaleFactorIsRecorded) {
    screen = CaptureScreenInput::create(mainDisplay());
    ASSERT_TRUE(screen);
    screen->minFrameDuration = CMTime{20, 600};
    screen->cropRect = CGRect{100, 50, 640, 360};
    screen->scaleFactor = 0.5;
    screen->capturesCursor = true;
    screen->capturesMouseClicks = true;
    session.addInput(screen);
    session.addOutput(output);
    output->setDelegate(counter);
    session.startRunning();
    output->startRecording(file("crop.mp4"), log);
    ASSERT_TRUE(counter->waitFrames(10));
    output->stopRecording();
    ASSERT_TRUE(log->waitFinished(1));
    const auto seen = probe(file("crop.mp4"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->width, 320);
    EXPECT_EQ(seen->height, 180);
}

// Follows the output's connections as the session is put together, without ever running it.
TEST_F(MovieFileOutputTest, SettingsNeedAVideoConnectionAndAKnownCodec) {
    EXPECT_FALSE(output->connectionWithMediaType(MediaType::video));
    screen = CaptureScreenInput::create(mainDisplay());
    session.addInput(screen);
    // The input alone is not enough; the connection appears once the output has joined the session
    // too.
    EXPECT_FALSE(output->connectionWithMediaType(MediaType::video));
    session.addOutput(output);
    const auto video = output->connectionWithMediaType(MediaType::video);
    ASSERT_TRUE(video);
    // The screen is the only input and gives no sound.
    EXPECT_FALSE(output->connectionWithMediaType(MediaType::audio));
    EXPECT_FALSE(output->setOutputSettings({"hvc1", 1280, 720}, *video));
    EXPECT_FALSE(output->setOutputSettings({"nope", 1280, 720}, *video));
    // A refused codec leaves no settings behind, not even the size that came with it.
    EXPECT_FALSE(output->outputSettings());
    EXPECT_TRUE(output->setOutputSettings({"avc1", 1280, 720}, *video));
    EXPECT_EQ(output->outputSettings()->width, 1280U);
    EXPECT_TRUE(session.canSetSessionPreset(AVCaptureSessionPresetLow));
    EXPECT_FALSE(session.canSetSessionPreset("AVCaptureSessionPresetNone"));
    session.setSessionPreset(AVCaptureSessionPresetLow);
    EXPECT_EQ(session.sessionPreset(), AVCaptureSessionPresetLow);
}

// The failure shows at creation, as an empty result, and not later when the session runs.
TEST_F(MovieFileOutputTest, ADisplayIdThatNamesNoDisplayGivesNoInput) {
    EXPECT_FALSE(CaptureScreenInput::create(mainDisplay() + 1000));
    EXPECT_FALSE(CaptureScreenInput::create(0));
}

// The session is never started, so no frame can arrive. The stop must still report the file as
// finished, with an error saying why it holds nothing.
TEST_F(MovieFileOutputTest, AStopBeforeAnyFrameReportsNoDataCaptured) {
    screen = CaptureScreenInput::create(mainDisplay());
    session.addInput(screen);
    session.addOutput(output);
    output->startRecording(file("none.mp4"), log);
    output->stopRecording();
    ASSERT_TRUE(log->waitFinished(1));
    const auto finished = log->finished()[0];
    ASSERT_TRUE(finished.error);
    EXPECT_EQ(finished.error->code, CaptureError::noDataCaptured);
    EXPECT_EQ(finished.error->recordingSuccessfullyFinished, false);
}

// A monitor of its own over the right half of the screen, recorded and then deleted: its frames
// end with the session's runtime error naming it, and the file written until then is complete.
TEST_F(MovieFileOutputTest, ADisplayThatGoesAwayEndsItsFramesWithARuntimeError) {
    // The geometry reads 640 pixels over 169 mm by 720 over 190 mm, placed at 640,0, and "none"
    // ties the monitor to no output. Standard error is included, so a complaint from the program
    // fails the test.
    ASSERT_EQ(run_program(
                  {XRANDR_PROGRAM, "--setmonitor", "right", "640/169x720/190+640+0", "none"}, true),
              "");
    std::uint32_t right = 0;
    {
        auto connection = window_server::Connection::open();
        ASSERT_TRUE(connection);
        const auto displays = window_server::active_display_list(*connection);
        ASSERT_TRUE(displays);
        // The left edge at 640 tells the new monitor from the main display, whose id would lead to
        // the wrong one being recorded.
        for (const auto& display : *displays)
            if (display.bounds.x == 640) right = display.id;
    }
    ASSERT_NE(right, 0U);
    std::mutex lock;
    std::condition_variable told;
    std::vector<CaptureError> errors;
    // The test waits on another thread's report here, so the list is filled under the lock and the
    // waiter is woken after each entry.
    session.setRuntimeErrorHandler([&](const CaptureError& error) {
        std::lock_guard hold(lock);
        errors.push_back(error);
        told.notify_all();
    });
    screen = CaptureScreenInput::create(right);
    ASSERT_TRUE(screen);
    screen->minFrameDuration = CMTime{20, 600};
    session.addInput(screen);
    session.addOutput(output);
    output->setDelegate(counter);
    session.startRunning();
    output->startRecording(file("gone.mp4"), log);
    // A second of frames is recorded first, so that there is a file to complete when the monitor
    // goes.
    ASSERT_TRUE(counter->waitFrames(30));
    ASSERT_EQ(run_program({XRANDR_PROGRAM, "--delmonitor", "right"}, true), "");
    {
        std::unique_lock hold(lock);
        ASSERT_TRUE(told.wait_for(hold, std::chrono::seconds(20), [&] { return !errors.empty(); }));
    }
    // The buffers delivered before the error have been handled once the capture queue has come
    // past them; none comes after.
    dispatch_sync(output->captureQueue(), [] {});
    const long framesAtTheError = counter->frames;
    output->stopRecording();
    ASSERT_TRUE(log->waitFinished(1));
    session.stopRunning();
    // Neither the stop nor the end of the session may bring further frames after the error.
    EXPECT_EQ(counter->frames.load(), framesAtTheError);
    // The loss is reported once, not again for each frame that can no longer be read.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].code, CaptureError::deviceWasDisconnected);
    EXPECT_EQ(errors[0].description(),
              "Error Domain=AVFoundationErrorDomain Code=-11808 \"display " +
                  std::to_string(right) + " was disconnected\"");
    // The lost display is the session's error, not the file's: the recording itself ends normally.
    EXPECT_FALSE(log->finished()[0].error.has_value());
    const auto seen = probe(file("gone.mp4"));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->width, 640);
    EXPECT_EQ(seen->frames, framesAtTheError);
    EXPECT_EQ(decode_errors(file("gone.mp4")), "");
}

}  // namespace
}  // namespace av_capture_test
