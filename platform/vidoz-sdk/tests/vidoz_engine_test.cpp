// The stand-in engine as the adapter sees it: refusals where the vendor's engine refuses, joins
// reported later on the engine's own thread, a moving camera pattern at the observed position in
// the asked format, tokens kept out of the log, and silence once release(true) returns.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "vidoz_sdk/vidoz_rtc_engine.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace {

using namespace std::chrono_literals;
using namespace vidoz;
using namespace vidoz::rtc;

// Records events with their thread; waits for a condition with a deadline.
class Recorder : public IRtcEngineEventHandlerEx, public media::IVideoFrameObserver {
  public:
    // Only the connection form is overridden, and it serves the main channel too: joinChannel to
    // "room" as user 7 is recorded as "join room 7".
    void onJoinChannelSuccess(const RtcConnection& connection, int) override {
        add("join " + std::string(connection.channelId) + " " +
            std::to_string(connection.localUid));
    }
    void onLeaveChannel(const RtcConnection& connection, const RtcStats&) override {
        add("leave " + std::string(connection.channelId));
    }
    bool onCaptureVideoFrame(media::VIDEO_SOURCE_TYPE source,
                             media::base::VideoFrame& frame) override {
        std::lock_guard guard(lock_);
        // Only values are copied out of the frame, no pointer into its buffer. A pixel has four
        // bytes, so index 4 starts pixel (1, 0), and 4 + 0 and 4 + 2 are its first and third
        // bytes.
        frames_.push_back({source, frame.type, frame.width, frame.height,
                           standin::camera_pattern_number(frame.yBuffer), frame.yBuffer[4 + 0],
                           frame.yBuffer[4 + 2]});
        changed_.notify_all();
        return true;
    }
    bool onPreEncodeVideoFrame(media::VIDEO_SOURCE_TYPE, media::base::VideoFrame&) override {
        return true;
    }
    bool onMediaPlayerVideoFrame(media::base::VideoFrame&, int) override { return true; }
    bool onRenderVideoFrame(const char*, uid_t, media::base::VideoFrame&) override { return true; }
    bool onTranscodedVideoFrame(media::base::VideoFrame&) override { return true; }
    media::base::VIDEO_PIXEL_FORMAT getVideoFormatPreference() override { return format; }

    // The predicate is checked under the lock before the first wait, so an event that came earlier
    // counts too. Events are never cleared, and the whole text must match. The answer is false
    // after 5 seconds without it.
    bool wait_for(const std::string& event) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 5s, [&] {
            return std::find(events_.begin(), events_.end(), event) != events_.end();
        });
    }
    // Counts all frames since the observer was made, so it returns at once when enough are already
    // there.
    bool wait_frames(std::size_t count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 10s, [&] { return frames_.size() >= count; });
    }

    struct Frame {
        media::VIDEO_SOURCE_TYPE source;
        int type, width, height;
        std::uint32_t number;
        // Blue and red trade places between the formats: byte0 is blue in BGRA and red in RGBA,
        // byte2 the reverse.
        std::uint8_t byte0, byte2;  // of pixel (1, 0)
    };
    // This and the two getters below return copies made under the lock, so a test can walk them
    // while callbacks still add entries.
    std::vector<Frame> frames() {
        std::lock_guard guard(lock_);
        return frames_;
    }
    std::vector<std::string> events() {
        std::lock_guard guard(lock_);
        return events_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard guard(lock_);
        return threads_;
    }

    // Read by the engine's query without the lock, so a test sets it before it registers the
    // observer.
    media::base::VIDEO_PIXEL_FORMAT format = media::base::VIDEO_PIXEL_BGRA;

  private:
    // Both lists grow under one lock, so threads_[i] is the thread that reported events_[i].
    void add(std::string event) {
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
    std::vector<Frame> frames_;
};

// Owns the recorder that start() hands to the engine as event handler. TearDown releases the
// engine while that member still exists, so no late event reaches a destroyed handler. Tests may
// release earlier themselves and start again; the release here then comes on top.
class VidozEngineTest : public ::testing::Test {
  protected:
    void TearDown() override { IRtcEngine::release(true); }

    // Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
    // function that returns one. The pointer comes back even if initialize failed.
    IRtcEngineEx* start() {
        auto* engine = static_cast<IRtcEngineEx*>(createVidozRtcEngine());
        RtcEngineContext context;
        context.appId = "app-1";
        context.eventHandler = &recorder;
        EXPECT_EQ(engine->initialize(context), 0);
        return engine;
    }

    Recorder recorder;
};

TEST_F(VidozEngineTest, RefusesWhereTheVendorEngineRefuses) {
    auto* engine = static_cast<IRtcEngineEx*>(createVidozRtcEngine());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(createVidozRtcEngine(), engine) << "one engine per process";
    // Until initialize succeeds the engine exists but refuses to join.
    EXPECT_EQ(engine->joinChannel("t", "room", 1, {}), -ERR_NOT_INITIALIZED);
    RtcEngineContext context;
    context.eventHandler = &recorder;
    // A refused initialize leaves the engine uninitialized, so the same object can be initialized
    // with a good id right after; only a further call after that success is refused.
    context.appId = "";
    EXPECT_EQ(engine->initialize(context), -ERR_INVALID_APP_ID);
    context.appId = "app-1";
    ASSERT_EQ(engine->initialize(context), 0);
    EXPECT_EQ(engine->initialize(context), -ERR_REFUSED);

    // MAX_DEVICE_ID_LENGTH characters leave no room for the terminator in a buffer of that size.
    // The configuration keeps just a pointer into this string, so the string has to live until the
    // call in the table.
    std::string long_id(MAX_DEVICE_ID_LENGTH, 'c');
    CameraCapturerConfiguration unknown_camera;
    unknown_camera.deviceId = "no-such-camera";
    CameraCapturerConfiguration long_camera;
    long_camera.deviceId = long_id.c_str();
    util::AutoPtr<IVidozParameter> parameter;
    ASSERT_TRUE(parameter.queryInterface(engine, VIDOZ_IID_PARAMETER_ENGINE));
    util::AutoPtr<IVideoDeviceManager> cameras;
    ASSERT_TRUE(cameras.queryInterface(engine, VIDOZ_IID_VIDEO_DEVICE_MANAGER));
    void* nothing = nullptr;

    // The calls run while the table is built, from top to bottom, as braced initializers are
    // evaluated in order. Rows therefore depend on those above: "leave unjoined" has to precede
    // "join", while "join twice", "ex on the main channel" and "profile in channel" need the
    // channel that "join" took. Moving a row can change its expected code.
    const struct {
        const char* what;
        int code;
        int expected;
    } cases[] = {
        {"leave unjoined", engine->leaveChannel({}), -ERR_LEAVE_CHANNEL_REJECTED},
        {"update unjoined", engine->updateChannelMediaOptions({}), -ERR_NOT_READY},
        {"empty channel", engine->joinChannel("t", "", 1, {}), -ERR_INVALID_CHANNEL_NAME},
        {"join", engine->joinChannel("t", "room", 1, {}), 0},
        {"join twice", engine->joinChannel("t", "other", 2, {}), -ERR_JOIN_CHANNEL_REJECTED},
        {"ex on the main channel", engine->joinChannelEx("t", {"room", 1}, {}, nullptr),
         -ERR_JOIN_CHANNEL_REJECTED},
        {"ex leave unjoined", engine->leaveChannelEx({"side", 3}), -ERR_LEAVE_CHANNEL_REJECTED},
        {"role 3", engine->setClientRole(static_cast<CLIENT_ROLE_TYPE>(3)), -ERR_INVALID_ARGUMENT},
        {"profile in channel", engine->setChannelProfile(CHANNEL_PROFILE_COMMUNICATION),
         -ERR_REFUSED},
        {"unknown camera",
         engine->startCameraCapture(media::VIDEO_SOURCE_CAMERA_PRIMARY, unknown_camera),
         -ERR_INVALID_ARGUMENT},
        {"512-byte camera id",
         engine->startCameraCapture(media::VIDEO_SOURCE_CAMERA_PRIMARY, long_camera),
         -ERR_INVALID_ARGUMENT},
        {"screen as camera", engine->startCameraCapture(media::VIDEO_SOURCE_SCREEN_PRIMARY, {}),
         -ERR_INVALID_ARGUMENT},
        {"stop idle camera", engine->stopCameraCapture(media::VIDEO_SOURCE_CAMERA_SECONDARY),
         -ERR_NOT_READY},
        {"unknown device", cameras->setDevice("no-such-camera"), -ERR_INVALID_ARGUMENT},
        {"known device", cameras->setDevice("standin-camera-b"), 0},
        {"parameters not JSON", parameter->setParameters("{\"che.video\":"), -ERR_INVALID_ARGUMENT},
        {"parameters not an object", parameter->setParameters("[1]"), -ERR_INVALID_ARGUMENT},
        {"parameters", parameter->setParameters("{\"che.video.fps\":15}"), 0},
        {"unknown interface", engine->queryInterface(static_cast<INTERFACE_ID_TYPE>(9), &nothing),
         -ERR_NOT_SUPPORTED},
    };
    // By now every call has been made; the loop only compares, so one wrong code does not hide the
    // others.
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, c.expected) << c.what;
    }
    // The interface obtained earlier can still be called after the release; it answers with an
    // error code, as its engine is no longer initialized.
    IRtcEngine::release(true);
    EXPECT_EQ(parameter->setParameters("{}"), -ERR_NOT_INITIALIZED) << "after release";
    EXPECT_FALSE(standin::engine_alive());
}

TEST_F(VidozEngineTest, JoinsAnswerOnTheEngineThreadAndTheLogHoldsNoToken) {
    IRtcEngineEx* engine = start();
    // Clearing after start() drops what starting logged, so that log[0] below is the joinChannel
    // call.
    standin::clear_call_log();
    ChannelMediaOptions options;
    options.publishCameraTrack = true;
    // The token enters by two ways, as an argument and as an option, and both must be masked in
    // the log.
    options.token = "secret-token-value";
    ASSERT_EQ(engine->joinChannel("secret-token-value", "room", 7, options), 0);
    // With no handler of its own, the additional channel reports to the handler given to
    // initialize, which is why the recorder gets "join side 8".
    ASSERT_EQ(engine->joinChannelEx("secret-token-value", {"side", 8}, {}, nullptr), 0);
    ASSERT_TRUE(recorder.wait_for("join room 7"));
    ASSERT_TRUE(recorder.wait_for("join side 8"));
    // The joins were called on this thread, so a callback run inside the call would show this
    // thread's id here.
    for (const auto& thread : recorder.threads()) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    ASSERT_EQ(engine->leaveChannelEx({"side", 8}), 0);
    ASSERT_TRUE(recorder.wait_for("leave side"));
    const auto log = standin::call_log();
    // Fatal, because log[0] is read next. Both joins have been logged by now.
    ASSERT_GE(log.size(), 2u);
    // The logged options name just the fields that were set, show a token as <set>, and end with
    // the call's result.
    EXPECT_EQ(log[0],
              "joinChannel token=<set> channel=room uid=7 options={publishCameraTrack=true, "
              "token=<set>} -> 0");
    for (const auto& line : log) {
        EXPECT_EQ(line.find("secret-token-value"), std::string::npos) << line;
    }
}

// A camera's first frame is 0 unless VIDOZ_CAMERA_FIRST_FRAME names another one in decimal
// (below 2^32).
TEST_F(VidozEngineTest, CameraPatternMovesInTheAskedFormatAndStopsAtRelease) {
    // The last two rows cover the setting: "300" is taken as it is, while "-1" is no valid number
    // for it and leaves the first frame at 0.
    const struct {
        media::base::VIDEO_PIXEL_FORMAT format;
        media::VIDEO_SOURCE_TYPE source;
        const char* first_setting;
        std::uint32_t first;
    } cases[] = {
        {media::base::VIDEO_PIXEL_BGRA, media::VIDEO_SOURCE_CAMERA_PRIMARY, nullptr, 0},
        {media::base::VIDEO_PIXEL_RGBA, media::VIDEO_SOURCE_CAMERA_SECONDARY, nullptr, 0},
        {media::base::VIDEO_PIXEL_BGRA, media::VIDEO_SOURCE_CAMERA_PRIMARY, "300", 300},
        {media::base::VIDEO_PIXEL_BGRA, media::VIDEO_SOURCE_CAMERA_PRIMARY, "-1", 0},
    };
    for (const auto& c : cases) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the camera reads it as it starts.
        if (c.first_setting) ::setenv("VIDOZ_CAMERA_FIRST_FRAME", c.first_setting, 1);
        // This observer takes the frames, while the fixture's recorder stays the event handler.
        // Each round has a new observer, so its frame list starts empty.
        Recorder observer;
        observer.format = c.format;
        // The release at the end of the previous round ended that engine, so each round creates
        // and initializes one again.
        IRtcEngineEx* engine = start();
        util::AutoPtr<media::IMediaEngine> media_engine;
        ASSERT_TRUE(media_engine.queryInterface(engine, VIDOZ_IID_MEDIA_ENGINE));
        ASSERT_EQ(media_engine->registerVideoFrameObserver(&observer), 0);
        CameraCapturerConfiguration config;
        config.deviceId = "";
        config.format = {64, 48, 15};
        ASSERT_EQ(engine->startCameraCapture(c.source, config), 0);
        // A source that is already capturing refuses a second start, even with the same
        // configuration.
        EXPECT_EQ(engine->startCameraCapture(c.source, config), -ERR_REFUSED);
        // The two are the event thread and the camera's thread.
        EXPECT_EQ(standin::running_thread_count(), 2);
        ASSERT_TRUE(observer.wait_frames(3));
        ::unsetenv("VIDOZ_CAMERA_FIRST_FRAME");  // NOLINT(concurrency-mt-unsafe): as above
        // Release ends the threads before it returns, so the count is 0 at once and the list
        // copied below is already final.
        IRtcEngine::release(true);
        EXPECT_EQ(standin::running_thread_count(), 0);
        const auto frames = observer.frames();
        std::this_thread::yield();
        EXPECT_EQ(observer.frames().size(), frames.size()) << "no frame after release";
        // The list may hold more than the three frames waited for. Numbers have to follow each
        // other without a gap: with a first frame of 300, entry 2 is number 302.
        for (std::size_t n = 0; n < frames.size(); ++n) {
            EXPECT_EQ(frames[n].source, c.source);
            EXPECT_EQ(frames[n].type, c.format);
            EXPECT_EQ(frames[n].width, 64);
            EXPECT_EQ(frames[n].height, 48);
            EXPECT_EQ(frames[n].number, c.first + n);
            // Pixel (1, 0): blue 1 + 3n, red 0, in the asked order.
            const std::uint8_t blue =
                c.format == media::base::VIDEO_PIXEL_RGBA ? frames[n].byte2 : frames[n].byte0;
            // The cast wraps the value as the pattern's byte does: frame 300 gives 1 + 900 = 901,
            // which is 133 modulo 256.
            EXPECT_EQ(blue, static_cast<std::uint8_t>(1 + 3 * (c.first + n)));
        }
    }
}

// An observer that marks the pixels it sees (byte 4, the blue or red of pixel (1, 0), becomes
// 0xEE) and answers `keep`; it records each remote frame's user, channel and thread.
class MarkingObserver : public media::IVideoFrameObserver {
  public:
    // The mark is written whatever the mode and the answer are, so the test can tell from the
    // encoded bytes whether the engine took the changed buffer.
    bool onCaptureVideoFrame(media::VIDEO_SOURCE_TYPE, media::base::VideoFrame& frame) override {
        frame.yBuffer[4] = 0xEE;
        return keep;
    }
    bool onPreEncodeVideoFrame(media::VIDEO_SOURCE_TYPE, media::base::VideoFrame&) override {
        return true;
    }
    bool onMediaPlayerVideoFrame(media::base::VideoFrame&, int) override { return true; }
    bool onRenderVideoFrame(const char* channel, uid_t uid,
                            media::base::VideoFrame& frame) override {
        // The lock must be one that a wait can give up: while the first user waits below, the
        // other user's callback has to get in.
        std::unique_lock guard(lock_);
        remote_.push_back({channel, uid, std::this_thread::get_id(),
                           standin::camera_pattern_number(frame.yBuffer)});
        // Notifies before the user is added to inside_, which is enough: the lock stays held until
        // this callback waits or returns, so a woken thread sees the frame and the user together.
        changed_.notify_all();
        // The first frame of each user waits for the other user's inside its callback too.
        if (inside_.insert(uid).second)
            met_ = changed_.wait_for(guard, 5s, [&] { return inside_.size() >= 2; }) || met_;
        // Answering false for a remote frame does not stop the user; later frames still arrive,
        // and the test collects three from each.
        return false;
    }
    bool onTranscodedVideoFrame(media::base::VideoFrame&) override { return true; }
    VIDEO_FRAME_PROCESS_MODE getVideoFrameProcessMode() override { return mode; }
    media::base::VIDEO_PIXEL_FORMAT getVideoFormatPreference() override {
        return media::base::VIDEO_PIXEL_RGBA;
    }
    std::uint32_t getObservedFramePosition() override { return positions; }

    struct Remote {
        std::string channel;
        uid_t uid;
        std::thread::id thread;
        std::uint32_t number;
    };
    // Waits until each of the users has sent `count` frames.
    std::vector<Remote> wait_remote(const std::vector<uid_t>& users, std::size_t count) {
        // A timeout is not reported here. The caller gets whatever has come within 10 seconds and
        // notices a missing user by its own checks.
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, 10s, [&] {
            return std::ranges::all_of(users, [&](uid_t uid) {
                return static_cast<std::size_t>(std::ranges::count(remote_, uid, &Remote::uid)) >=
                       count;
            });
        });
        return remote_;
    }

    // Whether two users' render callbacks ran at the same time.
    bool met() {
        std::lock_guard guard(lock_);
        return met_;
    }

    // The engine reads mode and positions, and the capture callback reads keep, without the lock;
    // tests set them before registering the observer.
    VIDEO_FRAME_PROCESS_MODE mode = PROCESS_MODE_READ_WRITE;
    // Positions are bits and can be joined; by default both the capture and the remote frames are
    // observed.
    std::uint32_t positions = POSITION_POST_CAPTURER | POSITION_PRE_RENDERER;
    bool keep = true;

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Remote> remote_;
    // Users whose callback has been entered at least once. None is ever removed, so only a user's
    // first frame waits for the other.
    std::set<uid_t> inside_;
    // Becomes true only when one user's callback is entered while the other's still waits in its
    // own. If callbacks ran one after another, the first would give up after 5 seconds. Once true
    // it stays true.
    bool met_ = false;
};

// What the observer leaves in the buffer is what the engine encodes, in read-write mode only; a
// read-write observer answering false drops the frame; an observer not watching the capture
// position is not asked, and the frame is encoded as made.
TEST_F(VidozEngineTest, TheEncoderTakesWhatAReadWriteObserverLeftInTheBuffer) {
    using Observer = media::IVideoFrameObserver;
    // Each row changes the mode, the positions or the answer. The mark 0xEE may show only in the
    // first row, where the engine takes the changed buffer; in the second the observer writes it
    // too, but the encoded byte stays 0.
    const struct {
        Observer::VIDEO_FRAME_PROCESS_MODE mode;
        std::uint32_t positions;
        bool keep;
        std::uint64_t encoded;
        // Byte 4 of the encoded frame 5: 0xEE when marked, else the red of pixel (1, 0) (0) in the
        // observer's RGBA or its blue (1 + 3 * 5) in the BGRA made for nobody.
        std::uint8_t byte4;
    } cases[] = {
        {Observer::PROCESS_MODE_READ_WRITE, Observer::POSITION_POST_CAPTURER, true, 1, 0xEE},
        {Observer::PROCESS_MODE_READ_ONLY, Observer::POSITION_POST_CAPTURER, true, 1, 0},
        {Observer::PROCESS_MODE_READ_WRITE, Observer::POSITION_POST_CAPTURER, false, 0, 0},
        {Observer::PROCESS_MODE_READ_WRITE, Observer::POSITION_PRE_RENDERER, true, 1, 16},
    };
    for (const auto& c : cases) {
        MarkingObserver observer;
        observer.mode = c.mode;
        observer.positions = c.positions;
        observer.keep = c.keep;
        IRtcEngineEx* engine = start();
        util::AutoPtr<media::IMediaEngine> media_engine;
        ASSERT_TRUE(media_engine.queryInterface(engine, VIDOZ_IID_MEDIA_ENGINE));
        ASSERT_EQ(media_engine->registerVideoFrameObserver(&observer), 0);
        // Makes one frame of 8 by 2 pixels with number 5. The observer and the encoder are done
        // with it when the call returns, so the result is read without waiting.
        ASSERT_EQ(standin::deliver_capture_frame(media::VIDEO_SOURCE_CAMERA_PRIMARY, 8, 2, 5), 0);
        const standin::EncodedFrame encoded =
            standin::last_encoded_frame(media::VIDEO_SOURCE_CAMERA_PRIMARY);
        // Rounds that encode expect a count of 1 each time, so the count starts again with each
        // engine. A dropped frame leaves it at 0, and then there are no pixels to check.
        EXPECT_EQ(encoded.count, c.encoded) << c.mode << " " << c.positions;
        if (c.encoded != 0) {
            // 8 * 2 pixels of four bytes make 64 bytes; the check is fatal because the bytes are
            // read next.
            ASSERT_EQ(encoded.pixels.size(), 8u * 2 * 4);
            // The number is still 5 in the marked frame, so changing byte 4 does not disturb
            // reading it.
            EXPECT_EQ(standin::camera_pattern_number(encoded.pixels.data()), 5u);
            EXPECT_EQ(encoded.pixels[4], c.byte4) << c.mode << " " << c.positions;
        }
        IRtcEngine::release(true);
        EXPECT_EQ(standin::deliver_capture_frame(media::VIDEO_SOURCE_CAMERA_PRIMARY, 8, 2, 6),
                  -ERR_NOT_INITIALIZED);
    }
}

// Remote users of a joined channel send on render threads of their own, one per user, whose
// callbacks run at the same time; leaving the channel ends them, and a channel not joined or a
// user already sending is refused.
TEST_F(VidozEngineTest, EachRemoteUserRendersOnItsOwnThreadUntilTheChannelIsLeft) {
    MarkingObserver observer;
    IRtcEngineEx* engine = start();
    util::AutoPtr<media::IMediaEngine> media_engine;
    ASSERT_TRUE(media_engine.queryInterface(engine, VIDOZ_IID_MEDIA_ENGINE));
    ASSERT_EQ(media_engine->registerVideoFrameObserver(&observer), 0);
    // Remote video needs the channel to be joined. After joinChannel returns 0 it can start at
    // once, without waiting for the join event.
    EXPECT_EQ(standin::start_remote_video("room", 7, 16, 8), -ERR_NOT_READY);
    ASSERT_EQ(engine->joinChannel("t", "room", 1, {}), 0);
    ASSERT_EQ(standin::start_remote_video("room", 7, 16, 8), 0);
    ASSERT_EQ(standin::start_remote_video("room", 8, 16, 8), 0);
    EXPECT_EQ(standin::start_remote_video("room", 8, 16, 8), -ERR_REFUSED);
    // The event thread and one render thread for each of the two users; the refused second start
    // added none.
    EXPECT_EQ(standin::running_thread_count(), 3);
    const auto frames = observer.wait_remote({7, 8}, 3);
    // Groups the frames by user, since the two threads' frames arrive mixed in one list.
    std::map<uid_t, std::set<std::thread::id>> threads;
    std::map<uid_t, std::uint32_t> next;
    for (const auto& frame : frames) {
        EXPECT_EQ(frame.channel, "room");
        threads[frame.uid].insert(frame.thread);
        // A new map entry starts at 0, so this asks each user's frames to be numbered 0, 1, 2 and
        // so on, on their own count.
        EXPECT_EQ(frame.number, next[frame.uid]++) << frame.uid;
    }
    // Fatal, because the lines below take the first element of each set, which must not be empty.
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[7].size(), 1u);
    EXPECT_EQ(threads[8].size(), 1u);
    EXPECT_NE(*threads[7].begin(), *threads[8].begin());
    EXPECT_TRUE(observer.met());
    // Stops user 7 by hand, so that user 8 is the one still sending when the channel is left.
    EXPECT_EQ(standin::stop_remote_video("room", 7), 0);
    EXPECT_EQ(standin::stop_remote_video("room", 7), -ERR_NOT_READY);
    ASSERT_EQ(engine->leaveChannel({}), 0);
    EXPECT_EQ(standin::running_thread_count(), 1) << "only the event thread is left";
}

// Describes packed BGRA pixels without copying them: the frame points into the vector, which must
// outlive it and keep its storage, and must hold width * height * 4 bytes. The stride counts
// pixels, not bytes, so a row of 8 pixels has stride 8 although it takes 32 bytes.
media::base::ExternalVideoFrame bgra_frame(std::vector<std::uint8_t>& pixels, int width,
                                           int height) {
    media::base::ExternalVideoFrame frame;
    frame.type = media::base::ExternalVideoFrame::VIDEO_BUFFER_ARRAY;
    frame.format = media::base::VIDEO_PIXEL_BGRA;
    frame.buffer = pixels.data();
    frame.stride = width;
    frame.height = height;
    frame.timestamp = 1234;
    return frame;
}

TEST_F(VidozEngineTest, CustomTracksTakePushedFramesAndLoopThemBackAsTheCustomSource) {
    IRtcEngineEx* engine = start();
    util::AutoPtr<media::IMediaEngine> media_engine;
    ASSERT_TRUE(media_engine.queryInterface(engine, VIDOZ_IID_MEDIA_ENGINE));
    // Drops frames recorded earlier, so that the exact counts below hold for this test alone.
    standin::clear_pushed_frames();
    const video_track_id_t track = engine->createCustomVideoTrack();
    // 0xFFFFFFFF is the answer when no track could be made.
    ASSERT_NE(track, 0xFFFFFFFFu);
    EXPECT_GT(engine->getCurrentMonotonicTimeInMs(), 0);
    std::vector<std::uint8_t> pixels(8 * 4 * 4);
    // The false asks for BGRA order, matching the format that bgra_frame declares; 42 is the frame
    // number.
    standin::fill_camera_pattern(pixels.data(), 8, 4, false, 42);
    const struct {
        media::base::VIDEO_PIXEL_FORMAT observed;
        std::size_t blue_at;  // of pixel (1, 0) in the observer's order
    } formats[] = {{media::base::VIDEO_PIXEL_BGRA, 0}, {media::base::VIDEO_PIXEL_RGBA, 2}};
    for (const auto& f : formats) {
        Recorder observer;
        observer.format = f.observed;
        ASSERT_EQ(media_engine->registerVideoFrameObserver(&observer), 0);
        auto frame = bgra_frame(pixels, 8, 4);
        // The observer is called before the push returns, so the frame can be looked at without a
        // wait.
        ASSERT_EQ(media_engine->pushVideoFrame(&frame, track), 0);
        // Unregisters the observer before it goes out of scope at the end of the round.
        ASSERT_EQ(media_engine->registerVideoFrameObserver(nullptr), 0);
        const auto seen = observer.frames();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].source, media::VIDEO_SOURCE_CUSTOM);
        EXPECT_EQ(seen[0].type, f.observed);
        EXPECT_EQ(seen[0].width, 8);
        EXPECT_EQ(seen[0].height, 4);
        // The pushed pixels are BGRA both times, so in the RGBA round the engine has to swap blue
        // to the third byte. The value is 1 + 3 * 42 = 127, which fits a byte without wrapping.
        EXPECT_EQ(f.blue_at == 0 ? seen[0].byte0 : seen[0].byte2, 1 + 3 * 42);
    }
    const auto pushed = standin::pushed_frames();
    // One recorded frame for each round of the loop; track, timestamp and pixels are kept as they
    // were pushed.
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0].track, track);
    EXPECT_EQ(pushed[0].timestamp, 1234);
    EXPECT_EQ(pushed[0].pixels, pixels);

    // Refusals: a frame that is not packed pixels in memory, an unknown or destroyed track.
    auto texture = bgra_frame(pixels, 8, 4);
    // Each of these frames differs from a good one in a single field, so the code that comes back
    // belongs to that field.
    texture.type = media::base::ExternalVideoFrame::VIDEO_BUFFER_TEXTURE;
    auto i420 = bgra_frame(pixels, 8, 4);
    i420.format = media::base::VIDEO_PIXEL_I420;
    auto empty = bgra_frame(pixels, 8, 4);
    empty.buffer = nullptr;
    auto good = bgra_frame(pixels, 8, 4);
    EXPECT_EQ(media_engine->pushVideoFrame(&texture, track), -ERR_NOT_SUPPORTED);
    EXPECT_EQ(media_engine->pushVideoFrame(&i420, track), -ERR_NOT_SUPPORTED);
    EXPECT_EQ(media_engine->pushVideoFrame(&empty, track), -ERR_INVALID_ARGUMENT);
    EXPECT_EQ(media_engine->pushVideoFrame(nullptr, track), -ERR_INVALID_ARGUMENT);
    EXPECT_EQ(media_engine->pushVideoFrame(&good, track + 1), -ERR_INVALID_ARGUMENT);
    // Track 0 takes frames without having been created.
    EXPECT_EQ(media_engine->pushVideoFrame(&good, 0), 0) << "the engine's own track";
    EXPECT_EQ(engine->destroyCustomVideoTrack(track), 0);
    // An id is dead once destroyed: neither a second destroy nor a push is accepted.
    EXPECT_EQ(engine->destroyCustomVideoTrack(track), -ERR_INVALID_ARGUMENT);
    EXPECT_EQ(media_engine->pushVideoFrame(&good, track), -ERR_INVALID_ARGUMENT);
    // Two pushes in the loop and the one to track 0; refused frames are not counted.
    EXPECT_EQ(standin::pushed_frame_count(), 3u);

    // Eight tracks at once at most; none once released.
    std::vector<video_track_id_t> made;
    // The track destroyed above no longer counts, so all eight places are free again.
    for (int n = 0; n < 8; ++n) made.push_back(engine->createCustomVideoTrack());
    EXPECT_EQ(std::ranges::count(made, 0xFFFFFFFFu), 0);
    EXPECT_EQ(engine->createCustomVideoTrack(), 0xFFFFFFFFu);
    IRtcEngine::release(true);
    // The pointers can still be called after the release. Each call shows failure in its own way:
    // an error code, a negative time, or the invalid track id.
    EXPECT_EQ(media_engine->pushVideoFrame(&good, made[0]), -ERR_NOT_INITIALIZED);
    EXPECT_LT(engine->getCurrentMonotonicTimeInMs(), 0);
    EXPECT_EQ(engine->createCustomVideoTrack(), 0xFFFFFFFFu);
}

}  // namespace

// A plain handler, which the engine never calls in the connection form.
class PlainRecorder : public IRtcEngineEventHandler {
  public:
    // Adds without a lock: the event thread writes the list, and the test reads it only after
    // report_event has returned.
    void onUserJoined(uid_t uid, int) override { joined.push_back(uid); }
    std::vector<uid_t> joined;
};

TEST_F(VidozEngineTest, ReportedEventsRunOnTheEventThreadInTheFormTheHandlerTakes) {
    const auto report = [](IRtcEngineEventHandler& handler) { handler.onUserJoined(7, 1); };
    const auto report_ex = [](IRtcEngineEventHandlerEx& handler) {
        handler.onJoinChannelSuccess({"side", 9}, 2);
    };
    // No handler is known before initialize, so there is nobody to report to in either form.
    EXPECT_EQ(standin::report_event(report), -ERR_NOT_INITIALIZED);
    EXPECT_EQ(standin::report_event_ex(report_ex), -ERR_NOT_INITIALIZED);
    start();
    // A default thread id stands for no thread, so a changed value proves that the callback ran
    // before report_event returned, and its new value shows that it ran on another thread.
    std::thread::id ran;
    EXPECT_EQ(
        standin::report_event([&](IRtcEngineEventHandler&) { ran = std::this_thread::get_id(); }),
        0);
    EXPECT_NE(ran, std::thread::id());
    EXPECT_NE(ran, std::this_thread::get_id());
    ASSERT_EQ(standin::report_event_ex(report_ex), 0);
    // The list holds exactly this event: the lambda reported before it only noted its thread and
    // called no handler method.
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"join side 9"});
    // A second initialize would be refused, so the engine is released before one is set up with
    // the plain handler.
    IRtcEngine::release(true);

    PlainRecorder plain;
    auto* engine = createVidozRtcEngine();
    RtcEngineContext context;
    context.appId = "app-1";
    context.eventHandler = &plain;
    ASSERT_EQ(engine->initialize(context), 0);
    // A plain handler has no connection form, so the report is refused instead of being turned
    // into a plain event; the plain report after it arrives, and joined holds just user 7.
    EXPECT_EQ(standin::report_event_ex(report_ex), -ERR_NOT_SUPPORTED);
    EXPECT_EQ(standin::report_event(report), 0);
    EXPECT_EQ(plain.joined, std::vector<uid_t>{7});
}
