// Channels shared between processes through the channel service: a service process, peer
// processes and this test's own engine meet in one channel directory; users see each other join
// and leave however a process ends, cameras cross to the others' render callbacks, additional
// channels report in the connection form, and joins fail as failed connections without a
// service.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "line_process.hpp"
#include "test_support.hpp"
#include "vidoz_sdk/vidoz_rtc_engine.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace {

using namespace std::chrono_literals;
using namespace vidoz;
using namespace vidoz::rtc;
using test_support::LineProcess;

// A bound on every wait, so that a fault fails the test instead of hanging it.
constexpr auto kPatience = 20s;

// The channel service of a directory, ready once it has said where it listens.
class ServiceProcess : public LineProcess {
  public:
    explicit ServiceProcess(const std::string& directory)
        : LineProcess({CHANNEL_SERVICE_PROGRAM, directory}) {
        listening_ = !wait_line("listening ").empty();
    }
    bool listening() const { return listening_; }

  private:
    bool listening_ = false;
};

std::vector<std::string> peer_arguments(const std::string& channel, uid_t uid, bool camera) {
    std::vector<std::string> argv{CHANNEL_PEER_PROGRAM, channel, std::to_string(uid)};
    if (camera) argv.emplace_back("--camera");
    return argv;
}

LineProcess start_peer(const std::string& channel, uid_t uid, bool camera = false) {
    return LineProcess(peer_arguments(channel, uid, camera));
}

// The events of this process's engine as text lines, in the peer program's words; the
// connection form names its channel and local user first. Each event notes whether it came on
// the thread that made the recorder. Remote frames are checked against the camera pattern. A
// plain recorder says it is a handler of the plain form, which the engine then calls.
class Recorder : public IRtcEngineEventHandlerEx, public media::IVideoFrameObserver {
  public:
    explicit Recorder(bool plain = false) : plain_(plain) {}
    const char* eventHandlerType() const override {
        return plain_ ? "event_handler" : "event_handler_ex";
    }

    void onJoinChannelSuccess(const char* channel, uid_t uid, int) override {
        add("joined " + std::string(channel) + " " + std::to_string(uid));
    }
    void onJoinChannelSuccess(const RtcConnection& connection, int) override {
        add(prefix(connection) + "joined");
    }
    void onUserJoined(uid_t uid, int elapsed) override {
        add("user joined " + std::to_string(uid));
        if (elapsed < 0) add("negative elapsed");
    }
    void onUserJoined(const RtcConnection& connection, uid_t uid, int) override {
        add(prefix(connection) + "user joined " + std::to_string(uid));
    }
    void onUserOffline(uid_t uid, USER_OFFLINE_REASON_TYPE reason) override {
        add("user offline " + std::to_string(uid) + " " + std::to_string(reason));
    }
    void onUserOffline(const RtcConnection& connection, uid_t uid,
                       USER_OFFLINE_REASON_TYPE reason) override {
        add(prefix(connection) + "user offline " + std::to_string(uid) + " " +
            std::to_string(reason));
    }
    void onConnectionStateChanged(CONNECTION_STATE_TYPE state,
                                  CONNECTION_CHANGED_REASON_TYPE reason) override {
        add("connection " + std::to_string(state) + " " + std::to_string(reason));
    }
    void onConnectionStateChanged(const RtcConnection& connection, CONNECTION_STATE_TYPE state,
                                  CONNECTION_CHANGED_REASON_TYPE reason) override {
        add(prefix(connection) + "connection " + std::to_string(state) + " " +
            std::to_string(reason));
    }
    void onRemoteVideoStateChanged(const RtcConnection& connection, uid_t uid,
                                   REMOTE_VIDEO_STATE state, REMOTE_VIDEO_STATE_REASON reason,
                                   int) override {
        add(prefix(connection) + "remote video " + std::to_string(uid) + " " +
            std::to_string(state) + " " + std::to_string(reason));
    }
    void onConnectionLost() override { add("connection lost"); }
    void onConnectionLost(const RtcConnection& connection) override {
        add(prefix(connection) + "connection lost");
    }

    bool onCaptureVideoFrame(media::VIDEO_SOURCE_TYPE, media::base::VideoFrame&) override {
        return true;
    }
    bool onPreEncodeVideoFrame(media::VIDEO_SOURCE_TYPE, media::base::VideoFrame&) override {
        return true;
    }
    bool onMediaPlayerVideoFrame(media::base::VideoFrame&, int) override { return true; }
    bool onRenderVideoFrame(const char* channel, uid_t uid,
                            media::base::VideoFrame& frame) override {
        const std::uint32_t number = standin::camera_pattern_number(frame.yBuffer);
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(frame.width) * frame.height *
                                           4);
        standin::fill_camera_pattern(expected.data(), frame.width, frame.height,
                                     format == media::base::VIDEO_PIXEL_RGBA, number);
        const bool sound = frame.type == format && frame.width == 160 && frame.height == 120 &&
                           frame.yStride == 640 &&
                           std::equal(expected.begin(), expected.end(), frame.yBuffer);
        std::lock_guard guard(lock_);
        Frames& frames = frames_[std::string(channel) + " " + std::to_string(uid)];
        ++(sound ? frames.sound : frames.unsound);
        if (std::this_thread::get_id() == maker_) ++frames.unsound;
        changed_.notify_all();
        return false;
    }
    bool onTranscodedVideoFrame(media::base::VideoFrame&) override { return true; }
    media::base::VIDEO_PIXEL_FORMAT getVideoFormatPreference() override { return format; }
    std::uint32_t getObservedFramePosition() override { return POSITION_PRE_RENDERER; }

    // Whether the line has come, or comes before the patience ends.
    bool wait_for(const std::string& line) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, kPatience,
                                 [&] { return std::ranges::find(lines_, line) != lines_.end(); });
    }
    // Whether `count` frames of "<channel> <uid>" came (or come), and all sound.
    bool wait_sound_frames(const std::string& sender, int count) {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, kPatience,
                          [&] { return frames_[sender].sound + frames_[sender].unsound >= count; });
        return frames_[sender].sound >= count && frames_[sender].unsound == 0;
    }
    int frame_count() {
        std::lock_guard guard(lock_);
        int count = 0;
        for (const auto& [sender, frames] : frames_) count += frames.sound + frames.unsound;
        return count;
    }
    std::vector<std::string> lines() {
        std::lock_guard guard(lock_);
        return lines_;
    }
    void clear() {
        std::lock_guard guard(lock_);
        lines_.clear();
    }

    media::base::VIDEO_PIXEL_FORMAT format = media::base::VIDEO_PIXEL_BGRA;

  private:
    const bool plain_;
    static std::string prefix(const RtcConnection& connection) {
        return "[" + std::string(connection.channelId) + " " + std::to_string(connection.localUid) +
               "] ";
    }
    void add(std::string line) {
        std::lock_guard guard(lock_);
        // Callbacks come on the engine's event thread, never on the caller's.
        if (std::this_thread::get_id() == maker_) line += " (caller's thread)";
        lines_.push_back(std::move(line));
        changed_.notify_all();
    }
    struct Frames {
        int sound = 0;
        int unsound = 0;
    };
    const std::thread::id maker_ = std::this_thread::get_id();
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::map<std::string, Frames> frames_;
};

// Releases the engine when it goes, so that no event reaches the recorders declared before it
// once they are gone.
struct ReleasedAtEnd {
    ~ReleasedAtEnd() { IRtcEngine::release(true); }
};

// Each test has a channel directory of its own, named by the setting for this process and the
// programs it starts, and this process's engine with a recorder as handler and observer.
class VidozChannelServiceTest : public ::testing::Test {
  protected:
    // NOLINTBEGIN(concurrency-mt-unsafe): set before and removed after the engine's threads run.
    void SetUp() override { ::setenv("VIDOZ_CHANNEL_SERVICE_DIR", directory_.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("VIDOZ_CHANNEL_SERVICE_DIR"); }
    // NOLINTEND(concurrency-mt-unsafe)

    IRtcEngineEx* start(Recorder& recorder) {
        auto* engine = static_cast<IRtcEngineEx*>(createVidozRtcEngine());
        RtcEngineContext context;
        context.appId = "app-1";
        context.eventHandler = &recorder;
        EXPECT_EQ(engine->initialize(context), 0);
        util::AutoPtr<media::IMediaEngine> media_engine;
        EXPECT_TRUE(media_engine.queryInterface(engine, VIDOZ_IID_MEDIA_ENGINE));
        EXPECT_EQ(media_engine->registerVideoFrameObserver(&recorder), 0);
        return engine;
    }

    test_support::ScratchDirectory directory_;
};

enum class Ending { LeaveLine, InputEnd, Kill };

TEST_F(VidozChannelServiceTest, UsersInTwoProcessesSeeEachOtherJoinAndLeave) {
    const struct {
        Ending ending;
        const char* name;
        USER_OFFLINE_REASON_TYPE reason;
    } cases[] = {{Ending::LeaveLine, "exit", USER_OFFLINE_QUIT},
                 {Ending::InputEnd, "end of input", USER_OFFLINE_QUIT},
                 {Ending::Kill, "SIGKILL", USER_OFFLINE_DROPPED}};
    ServiceProcess service(directory_.path());
    ASSERT_TRUE(service.listening());
    Recorder recorder(true);
    const ReleasedAtEnd released;
    IRtcEngineEx* engine = start(recorder);
    ASSERT_EQ(engine->joinChannel("token", "class-7", 1, {}), 0);
    ASSERT_TRUE(recorder.wait_for("joined class-7 1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineProcess peer = start_peer("class-7", 2);
        ASSERT_EQ(peer.wait_line("joined"), "joined class-7 2");
        // The user already in the channel is reported to the newcomer after its join.
        EXPECT_EQ(peer.wait_line("user joined"), "user joined 1");
        EXPECT_LT(std::ranges::find(peer.lines(), "joined class-7 2"),
                  std::ranges::find(peer.lines(), "user joined 1"));
        EXPECT_TRUE(recorder.wait_for("user joined 2"));
        if (c.ending == Ending::LeaveLine) {
            peer.send("exit");
            EXPECT_EQ(peer.wait_exit(), 0);
        }
        if (c.ending == Ending::InputEnd) {
            peer.close_input();
            EXPECT_EQ(peer.wait_exit(), 0);
        }
        if (c.ending == Ending::Kill) peer.kill();
        EXPECT_TRUE(recorder.wait_for("user offline 2 " + std::to_string(c.reason)));
        recorder.clear();
    }
    // A user of another channel is no one's to see; this engine's leave is the peer's quit.
    LineProcess elsewhere = start_peer("class-8", 3);
    ASSERT_EQ(elsewhere.wait_line("joined"), "joined class-8 3");
    LineProcess peer = start_peer("class-7", 4);
    ASSERT_EQ(peer.wait_line("user joined"), "user joined 1");
    ASSERT_TRUE(recorder.wait_for("user joined 4"));
    ASSERT_EQ(engine->leaveChannel({}), 0);
    EXPECT_EQ(peer.wait_line("user offline"), "user offline 1 0");
    const auto lines = recorder.lines();
    EXPECT_EQ(std::ranges::count_if(lines, [](const auto& l) { return l.starts_with("user"); }), 1)
        << "only user 4 of class-7";
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("caller's thread"), std::string::npos) << line;
    }
}

TEST_F(VidozChannelServiceTest, CamerasCrossToTheOthersRenderCallbackInTheirOrder) {
    ServiceProcess service(directory_.path());
    ASSERT_TRUE(service.listening());
    for (const auto format : {media::base::VIDEO_PIXEL_BGRA, media::base::VIDEO_PIXEL_RGBA}) {
        SCOPED_TRACE(format);
        LineProcess peer = start_peer("class-7", 2, true);
        ASSERT_EQ(peer.wait_line("joined"), "joined class-7 2");
        Recorder recorder;
        recorder.format = format;
        const ReleasedAtEnd released;
        IRtcEngineEx* engine = start(recorder);
        ASSERT_EQ(engine->joinChannel("token", "class-7", 1, {}), 0);
        EXPECT_TRUE(recorder.wait_for("[class-7 1] remote video 2 " +
                                      std::to_string(REMOTE_VIDEO_STATE_DECODING) + " " +
                                      std::to_string(REMOTE_VIDEO_STATE_REASON_REMOTE_UNMUTED)));
        EXPECT_TRUE(recorder.wait_sound_frames("class-7 2", 3));
        // This engine's camera reaches the peer, which checks the pattern itself; its stop ends
        // the video there, and a new start makes it available again.
        CameraCapturerConfiguration camera;
        camera.format = {160, 120, 15};
        const std::string available = "remote video 1 " +
                                      std::to_string(REMOTE_VIDEO_STATE_DECODING) + " " +
                                      std::to_string(REMOTE_VIDEO_STATE_REASON_REMOTE_UNMUTED);
        for (int start = 0; start < 2; ++start) {
            ASSERT_EQ(engine->startCameraCapture(media::VIDEO_SOURCE_CAMERA_PRIMARY, camera), 0);
            EXPECT_EQ(peer.wait_line("remote video 1 "), available);
            for (int count = 0; count < 3; ++count) {
                EXPECT_TRUE(peer.wait_line("frame 1 ").ends_with(" pattern"));
            }
            if (start == 0) {
                ASSERT_EQ(engine->stopCameraCapture(media::VIDEO_SOURCE_CAMERA_PRIMARY), 0);
                EXPECT_EQ(peer.wait_line("remote video 1 "),
                          "remote video 1 " + std::to_string(REMOTE_VIDEO_STATE_STOPPED) + " " +
                              std::to_string(REMOTE_VIDEO_STATE_REASON_REMOTE_MUTED));
            }
        }
        // Nothing reaches the observer once release returns.
        IRtcEngine::release(true);
        const int seen = recorder.frame_count();
        EXPECT_EQ(standin::running_thread_count(), 0);
        EXPECT_EQ(peer.wait_line("user offline"), "user offline 1 0");
        EXPECT_EQ(recorder.frame_count(), seen);
        // The next round's peer takes the same seat: this one leaves first, and its exit comes
        // once the service has freed the seat. A killed one would be seen to leave only when the
        // service reads its end, maybe after the newcomer asks for the seat.
        peer.send("exit");
        EXPECT_EQ(peer.wait_exit(), 0);
    }
}

TEST_F(VidozChannelServiceTest, AnAdditionalChannelReportsInTheConnectionForm) {
    ServiceProcess service(directory_.path());
    ASSERT_TRUE(service.listening());
    Recorder main_handler;
    Recorder side_handler;
    const ReleasedAtEnd released;
    IRtcEngineEx* engine = start(main_handler);
    ASSERT_EQ(engine->joinChannel("token", "lobby", 1, {}), 0);
    ASSERT_EQ(engine->joinChannelEx("token", {"class-7", 5}, {}, &side_handler), 0);
    ASSERT_TRUE(side_handler.wait_for("[class-7 5] joined"));
    LineProcess peer = start_peer("class-7", 2, true);
    EXPECT_EQ(peer.wait_line("user joined"), "user joined 5");
    EXPECT_TRUE(side_handler.wait_for("[class-7 5] user joined 2"));
    // The additional channel's frames carry its name to the engine's one observer.
    EXPECT_TRUE(main_handler.wait_sound_frames("class-7 2", 3));
    peer.send("exit");
    EXPECT_EQ(peer.wait_exit(), 0);
    EXPECT_TRUE(side_handler.wait_for("[class-7 5] user offline 2 0"));
    ASSERT_EQ(engine->leaveChannelEx({"class-7", 5}), 0);
    const auto lines = main_handler.lines();
    EXPECT_EQ(std::ranges::count_if(lines, [](const auto& l) { return l.starts_with("user"); }), 0)
        << "the main channel's handler hears nothing of the additional channel";
}

TEST_F(VidozChannelServiceTest, JoinsThatTheServiceCannotSeatFailAsFailedConnections) {
    const std::string failed = std::to_string(CONNECTION_STATE_FAILED) + " ";
    const std::string join_failed = failed + std::to_string(CONNECTION_CHANGED_JOIN_FAILED);
    const struct {
        const char* name;
        bool service;
        bool additional;
        bool plain;
        std::string event;
    } cases[] = {
        {"no service", false, false, true, "connection " + join_failed},
        {"no service, connection form", false, false, false,
         "[class-7 2] connection " + join_failed},
        {"no service, additional channel", false, true, false,
         "[class-7 2] connection " + join_failed},
        {"the uid is in the channel", true, false, true,
         "connection " + failed + std::to_string(CONNECTION_CHANGED_SAME_UID_LOGIN)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ServiceProcess> service;
        std::unique_ptr<LineProcess> twin;
        if (c.service) {
            service = std::make_unique<ServiceProcess>(directory_.path());
            ASSERT_TRUE(service->listening());
            twin = std::make_unique<LineProcess>(peer_arguments("class-7", 2, false));
            ASSERT_EQ(twin->wait_line("joined"), "joined class-7 2");
        }
        Recorder recorder(c.plain);
        const ReleasedAtEnd released;
        IRtcEngineEx* engine = start(recorder);
        const int code = c.additional ? engine->joinChannelEx("token", {"class-7", 2}, {}, nullptr)
                                      : engine->joinChannel("token", "class-7", 2, {});
        EXPECT_EQ(code, 0) << "a join answers later";
        EXPECT_TRUE(recorder.wait_for(c.event));
        // The channel was never joined, so it cannot be left, and the join can be tried again.
        EXPECT_EQ(c.additional ? engine->leaveChannelEx({"class-7", 2}) : engine->leaveChannel({}),
                  -ERR_LEAVE_CHANNEL_REJECTED);
        const auto lines = recorder.lines();
        EXPECT_EQ(lines.size(), 1u) << "no join reported";
        if (twin) {
            // The refused join was never seen: the first user the twin sees comes later.
            LineProcess late = start_peer("class-7", 3);
            EXPECT_EQ(twin->wait_line("user"), "user joined 3");
        }
    }
}

TEST_F(VidozChannelServiceTest, AServiceThatEndsIsReportedAsALostConnection) {
    auto service = std::make_unique<ServiceProcess>(directory_.path());
    ASSERT_TRUE(service->listening());
    Recorder recorder;
    const ReleasedAtEnd released;
    IRtcEngineEx* engine = start(recorder);
    ASSERT_EQ(engine->joinChannel("token", "class-7", 1, {}), 0);
    ASSERT_EQ(engine->joinChannelEx("token", {"class-8", 1}, {}, nullptr), 0);
    ASSERT_TRUE(recorder.wait_for("[class-7 1] joined"));
    ASSERT_TRUE(recorder.wait_for("[class-8 1] joined"));
    service->kill();
    EXPECT_TRUE(recorder.wait_for("[class-7 1] connection lost"));
    EXPECT_TRUE(recorder.wait_for("[class-8 1] connection lost"));
}

}  // namespace
