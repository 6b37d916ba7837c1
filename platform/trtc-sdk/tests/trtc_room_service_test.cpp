// Rooms shared between processes through the loopback room service: a room service process, a
// peer process and this test's own sub-clouds meet in one room directory; the peers see each
// other enter and leave however a process ends, entries fail without a service, and the
// service refuses bad messages on its socket.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "line_process.hpp"
#include "loopback_rooms/room_wire.hpp"
#include "test_support.hpp"
#include "trtc_sdk/trtc_cloud.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using loopback_rooms::WireKind;

// A bound on every wait, so that a fault fails the test instead of hanging it.
constexpr auto kPatience = 20s;

using test_support::LineProcess;

// The room service of a directory, ready once it has said where it listens.
class ServiceProcess : public LineProcess {
  public:
    explicit ServiceProcess(const std::string& directory, std::vector<std::string> extra = {})
        : LineProcess(arguments(directory, std::move(extra))) {
        listening_ = !wait_line("listening ").empty();
    }
    bool listening() const { return listening_; }

  private:
    static std::vector<std::string> arguments(const std::string& directory,
                                              std::vector<std::string> extra) {
        std::vector<std::string> argv{TRTC_ROOM_SERVICE_PROGRAM, directory};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    bool listening_ = false;
};

LineProcess start_peer(const std::string& room, const std::string& user,
                       std::vector<std::string> options = {}) {
    std::vector<std::string> argv{TRTC_ROOM_PEER_PROGRAM, room, user};
    argv.insert(argv.end(), options.begin(), options.end());
    return LineProcess(std::move(argv));
}

// The camera pattern of frame `number` in the given channel order.
std::string pattern_in(trtc::TRTCVideoPixelFormat format, std::uint32_t number) {
    std::string pixels(
        std::size_t{trtc::standin::kPreviewWidth} * trtc::standin::kPreviewHeight * 4, '\0');
    trtc::standin::fill_test_pattern(pixels.data(), trtc::standin::kPreviewWidth,
                                     trtc::standin::kPreviewHeight, number);
    if (format == trtc::TRTCVideoPixelFormat_RGBA32)
        for (std::size_t at = 4; at < pixels.size(); at += 4) std::swap(pixels[at], pixels[at + 2]);
    return pixels;
}

// Remote frames as this process's render callback receives them, each checked on arrival.
class FrameCheck final : public trtc::ITRTCVideoRenderCallback {
  public:
    explicit FrameCheck(trtc::TRTCVideoPixelFormat format) : format_(format) {}

    void onRenderVideoFrame(const char* user, trtc::TRTCVideoStreamType stream,
                            trtc::TRTCVideoFrame* frame) override {
        const std::uint32_t number = trtc::standin::pattern_frame_number(frame->data);
        const bool sound =
            std::string(user) == "student" && stream == trtc::TRTCVideoStreamTypeBig &&
            frame->videoFormat == format_ &&
            frame->bufferType == trtc::TRTCVideoBufferType_Buffer &&
            frame->width == trtc::standin::kPreviewWidth &&
            frame->height == trtc::standin::kPreviewHeight && frame->timestamp == number &&
            std::string(frame->data, frame->length) == pattern_in(format_, number);
        std::lock_guard guard(lock_);
        ++(sound ? sound_ : unsound_);
        changed_.notify_all();
    }
    // Whether `count` frames came (or come before the patience ends), and all sound.
    bool wait_sound(int count) {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, kPatience, [&] { return sound_ + unsound_ >= count; });
        return sound_ >= count && unsound_ == 0;
    }

  private:
    const trtc::TRTCVideoPixelFormat format_;
    std::mutex lock_;
    std::condition_variable changed_;
    int sound_ = 0;
    int unsound_ = 0;
};

// The events of one of this process's sub-clouds as text lines, in the peer program's words.
class Events final : public trtc::ITRTCCloudCallback {
  public:
    void onError(std::int32_t code, const char* text) override {
        add("error " + std::to_string(code) + " " + text);
    }
    void onEnterRoom(std::int64_t result) override {
        add(result > 0 ? "entered" : "enter failed " + std::to_string(result));
    }
    void onRemoteUserEnterRoom(const char* user) override {
        add(std::string("remote enter ") + user);
    }
    void onRemoteUserLeaveRoom(const char* user, std::int32_t reason) override {
        add(std::string("remote leave ") + user + " " + std::to_string(reason));
    }
    void onUserVideoAvailable(const char* user, bool available) override {
        add(std::string("video ") + user + (available ? " 1" : " 0"));
    }
    void onFirstVideoFrame(const char* user, trtc::TRTCVideoStreamType, std::int32_t width,
                           std::int32_t height) override {
        add(std::string("first frame ") + user + " " + std::to_string(width) + "x" +
            std::to_string(height));
    }
    void onConnectionLost() override { add("connection lost"); }

    // Whether a line starting with `start` has come or comes before the patience ends.
    bool wait_for(const std::string& start) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, kPatience, [&] {
            return std::ranges::any_of(lines_,
                                       [&](const auto& line) { return line.starts_with(start); });
        });
    }
    std::vector<std::string> lines() {
        std::lock_guard guard(lock_);
        return lines_;
    }

  private:
    void add(std::string line) {
        std::lock_guard guard(lock_);
        lines_.push_back(std::move(line));
        changed_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// One sub-cloud of this process, ended with the value.
class OwnCloud {
  public:
    OwnCloud() : cloud_(trtc::getTRTCShareInstance()->createSubCloud()) {
        cloud_->addCallback(&events_);
    }
    ~OwnCloud() { trtc::getTRTCShareInstance()->destroySubCloud(cloud_); }
    OwnCloud(const OwnCloud&) = delete;
    OwnCloud& operator=(const OwnCloud&) = delete;

    void enter(const std::string& room, const std::string& user) {
        trtc::TRTCParams params;
        params.sdkAppId = 1400000001;
        params.userId = user.c_str();
        params.userSig = "own-signature";
        params.strRoomId = room.c_str();
        cloud_->enterRoom(params, trtc::TRTCAppSceneVideoCall);
    }
    trtc::ITRTCCloud& cloud() { return *cloud_; }
    Events& events() { return events_; }

  private:
    trtc::ITRTCCloud* cloud_;
    Events events_;
};

// Each test has a room directory of its own, named by the setting for this process and the
// programs it starts.
class RoomServiceTest : public ::testing::Test {
  protected:
    // NOLINTBEGIN(concurrency-mt-unsafe): set before and removed after the cloud's threads run.
    void SetUp() override { ::setenv("TRTC_ROOM_SERVICE_DIR", directory_.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("TRTC_ROOM_SERVICE_DIR"); }
    // NOLINTEND(concurrency-mt-unsafe)

    test_support::ScratchDirectory directory_;
};

enum class Ending { ExitRoom, EndSubCloud, Kill };

TEST_F(RoomServiceTest, MembersInTwoProcessesSeeEachOtherEnterAndLeave) {
    const struct {
        Ending ending;
        const char* name;
    } cases[] = {{Ending::ExitRoom, "exitRoom"},
                 {Ending::EndSubCloud, "destroySubCloud"},
                 {Ending::Kill, "SIGKILL"}};
    ServiceProcess service(directory_.path());
    ASSERT_TRUE(service.listening());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnCloud own;
        own.enter("class-7", "teacher");
        ASSERT_TRUE(own.events().wait_for("entered"));
        LineProcess peer = start_peer("class-7", "student");
        ASSERT_EQ(peer.wait_line("entered"), "entered");
        EXPECT_EQ(peer.wait_line("remote enter"), "remote enter teacher");
        EXPECT_TRUE(own.events().wait_for("remote enter student"));
        if (c.ending == Ending::ExitRoom) {
            peer.send("exit");
            EXPECT_EQ(peer.wait_line("exited"), "exited 0");
        }
        if (c.ending == Ending::EndSubCloud) {
            peer.close_input();
            EXPECT_EQ(peer.wait_exit(), 0);
        }
        if (c.ending == Ending::Kill) peer.kill();
        EXPECT_TRUE(own.events().wait_for("remote leave student 0"));
    }
}

TEST_F(RoomServiceTest, OnlyMembersOfOneRoomMeetAndAUserSitsOnce) {
    ServiceProcess service(directory_.path());
    ASSERT_TRUE(service.listening());
    OwnCloud own;
    own.enter("class-7", "teacher");
    ASSERT_TRUE(own.events().wait_for("entered"));
    LineProcess elsewhere = start_peer("class-8", "student");
    ASSERT_EQ(elsewhere.wait_line("entered"), "entered");
    LineProcess twin = start_peer("class-7", "teacher");
    EXPECT_EQ(twin.wait_line("enter failed"),
              "enter failed " + std::to_string(trtc::ERR_USER_ID_INVALID));
    // A member entering after those two is the first the teacher sees.
    LineProcess late = start_peer("class-7", "late");
    ASSERT_EQ(late.wait_line("entered"), "entered");
    ASSERT_TRUE(own.events().wait_for("remote enter late"));
    const auto lines = own.events().lines();
    EXPECT_EQ(std::ranges::count_if(lines, [](const auto& l) { return l.starts_with("remote"); }),
              1);
    EXPECT_EQ(late.wait_line("remote enter"), "remote enter teacher");
    // The entry is reported before the members already there.
    const auto& seen = late.lines();
    EXPECT_LT(std::ranges::find(seen, "entered"), std::ranges::find(seen, "remote enter teacher"));
}

TEST_F(RoomServiceTest, NoServiceFailsTheEntryWithAnError) {
    // An empty directory, then one whose service was killed and left its socket file behind.
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "stale socket" : "no socket");
        if (stale) {
            ServiceProcess service(directory_.path());
            ASSERT_TRUE(service.listening());
        }
        OwnCloud own;
        own.enter("class-7", "teacher");
        const std::string code = std::to_string(trtc::ERR_ROOM_SERVICE_UNREACHABLE);
        ASSERT_TRUE(own.events().wait_for("enter failed"));
        const auto lines = own.events().lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[0].starts_with("error " + code + " no room service at "));
        EXPECT_EQ(lines[1], "enter failed " + code);
    }
}

TEST_F(RoomServiceTest, AServiceThatEndsIsReportedAsALostConnection) {
    // Killed, the service leaves its socket file; asked to end, it removes it and exits with 0.
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        auto service = std::make_unique<ServiceProcess>(directory_.path());
        ASSERT_TRUE(service->listening());
        OwnCloud own;
        own.enter("class-7", "teacher");
        ASSERT_TRUE(own.events().wait_for("entered"));
        const int status = service->end(signal);
        EXPECT_TRUE(own.events().wait_for("connection lost"));
        const bool left = std::filesystem::exists(directory_ / loopback_rooms::kServiceSocketName);
        EXPECT_EQ(left, signal == SIGKILL);
        if (signal == SIGTERM) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        // A new service in the same directory seats the user again after a new entry.
        service = std::make_unique<ServiceProcess>(directory_.path());
        ASSERT_TRUE(service->listening());
        own.cloud().exitRoom();
        own.enter("class-7", "teacher");
        LineProcess peer = start_peer("class-7", "student");
        EXPECT_EQ(peer.wait_line("remote enter"), "remote enter teacher");
    }
}

TEST_F(RoomServiceTest, ASecondServiceForOneDirectoryIsRefused) {
    ServiceProcess first(directory_.path());
    ASSERT_TRUE(first.listening());
    ServiceProcess second(directory_.path());
    EXPECT_FALSE(second.listening());
    EXPECT_NE(second.wait_exit(), 0);
}

TEST_F(RoomServiceTest, CameraFramesOfOneProcessReachTheOthersRemoteRenderCallback) {
    ServiceProcess service(directory_.path());
    ASSERT_TRUE(service.listening());
    for (const auto format :
         {trtc::TRTCVideoPixelFormat_BGRA32, trtc::TRTCVideoPixelFormat_RGBA32}) {
        SCOPED_TRACE(format);
        LineProcess peer = start_peer("class-7", "student", {"--camera", "--watch"});
        ASSERT_EQ(peer.wait_line("entered"), "entered");
        OwnCloud own;
        FrameCheck frames(format);
        own.enter("class-7", "teacher");
        ASSERT_TRUE(own.events().wait_for("video student 1"));
        EXPECT_EQ(own.cloud().setRemoteVideoRenderCallback(
                      "student", format, trtc::TRTCVideoBufferType_Buffer, &frames),
                  0);
        own.cloud().startRemoteView("student", trtc::TRTCVideoStreamTypeBig, nullptr);
        EXPECT_TRUE(frames.wait_sound(3));
        EXPECT_TRUE(own.events().wait_for("first frame student 160x90"));
        // This process's camera reaches the peer, which checks the pattern itself.
        own.cloud().startLocalPreview(nullptr);
        EXPECT_EQ(peer.wait_line("video teacher"), "video teacher 1");
        EXPECT_EQ(peer.wait_line("first frame teacher"), "first frame teacher 160x90");
        for (int count = 0; count < 3; ++count)
            EXPECT_TRUE(peer.wait_line("frame teacher ").ends_with(" pattern"));
        peer.send("camera off");
        EXPECT_TRUE(own.events().wait_for("video student 0"));
        own.cloud().stopLocalPreview();
        EXPECT_EQ(peer.wait_line("video teacher"), "video teacher 0");
        const auto lines = own.events().lines();
        EXPECT_EQ(std::ranges::count(lines, "first frame student 160x90"), 1);
        // The next round's peer takes the same seat: this one ends first, and its exit comes
        // once the service has freed the seat. A killed one would be seen to leave only when the
        // service reads its end, maybe after the newcomer asks for the seat.
        peer.close_input();
        EXPECT_EQ(peer.wait_exit(), 0);
    }
}

TEST_F(RoomServiceTest, RemoteRenderCallbacksTakeOnlyPlainMemoryInThirtyTwoBitPixels) {
    OwnCloud own;
    FrameCheck frames(trtc::TRTCVideoPixelFormat_BGRA32);
    const struct {
        const char* user;
        trtc::TRTCVideoPixelFormat format;
        trtc::TRTCVideoBufferType type;
        std::int32_t result;
    } cases[] = {
        {"student", trtc::TRTCVideoPixelFormat_BGRA32, trtc::TRTCVideoBufferType_Buffer, 0},
        {"student", trtc::TRTCVideoPixelFormat_RGBA32, trtc::TRTCVideoBufferType_Buffer, 0},
        {"student", trtc::TRTCVideoPixelFormat_I420, trtc::TRTCVideoBufferType_Buffer, -1},
        {"student", trtc::TRTCVideoPixelFormat_BGRA32, trtc::TRTCVideoBufferType_Texture, -1},
        {"", trtc::TRTCVideoPixelFormat_BGRA32, trtc::TRTCVideoBufferType_Buffer, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(own.cloud().setRemoteVideoRenderCallback(c.user, c.format, c.type, &frames),
                  c.result)
            << c.user << " " << c.format << " " << c.type;
}

// A connection of the test's own to the service, speaking the wire format by hand.
class RawConnection {
  public:
    explicit RawConnection(const std::string& directory)
        : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address;
        std::string why;
        connected_ =
            loopback_rooms::service_address(directory, address, why) &&
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        constexpr timeval kWait{20, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &kWait, sizeof kWait);
    }
    ~RawConnection() { ::close(fd_); }
    bool connected() const { return connected_; }
    bool send(const std::string& bytes) { return loopback_rooms::write_bytes(fd_, bytes); }
    // The next message, skipping notices of members entering and of their video.
    loopback_rooms::WireResult next() {
        for (;;) {
            auto read = loopback_rooms::read_message(fd_, loopback_rooms::kWireDefaultLimit);
            if (read.status != loopback_rooms::WireRead::Message ||
                (read.message.kind != WireKind::Enter && read.message.kind != WireKind::UserVideo))
                return read;
        }
    }

  private:
    int fd_;
    bool connected_ = false;
};

std::string framed(const std::string& body) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(body.size() >> shift));
    return bytes + body;
}

TEST_F(RoomServiceTest, TheServiceRefusesMessagesThatAreNotAnEntryFirst) {
    ServiceProcess service(directory_.path());
    ASSERT_TRUE(service.listening());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a notice instead of an entry",
         loopback_rooms::encode({.kind = WireKind::Enter, .user = "x"})},
        {"an entry without a user",
         loopback_rooms::encode({.kind = WireKind::Join, .room = "class-7"})},
        {"fields past the body", framed(std::string("\x01\x05\x00"
                                                    "ab",
                                                    5))},
        {"an unknown kind", framed("\x63")},
        {"a length over the bound", std::string("\x00\x00\x50\x00", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection raw(directory_.path());
        ASSERT_TRUE(raw.connected());
        raw.send(c.bytes);
        const auto answer = raw.next();
        ASSERT_EQ(answer.status, loopback_rooms::WireRead::Message);
        EXPECT_EQ(answer.message.kind, WireKind::Refused);
        EXPECT_EQ(answer.message.code, loopback_rooms::kCodeMessageRefused);
        EXPECT_EQ(raw.next().status, loopback_rooms::WireRead::Closed);
    }
    // The service still seats well-formed entries.
    RawConnection raw(directory_.path());
    raw.send(loopback_rooms::encode({.kind = WireKind::Join, .room = "class-7", .user = "raw"}));
    EXPECT_EQ(raw.next().message.kind, WireKind::Joined);
}

constexpr auto kBgra = static_cast<std::int32_t>(loopback_rooms::PixelOrder::Bgra32);

loopback_rooms::WireMessage raw_frame(std::uint32_t width, std::uint32_t height, std::int32_t order,
                                      std::string pixels) {
    return {.kind = WireKind::Frame,
            .width = width,
            .height = height,
            .number = 77,
            .order = order,
            .pixels = std::move(pixels)};
}

TEST_F(RoomServiceTest, BadFramesAreRefusedWithAnErrorAndGoodOnesPass) {
    ServiceProcess service(directory_.path());
    ASSERT_TRUE(service.listening());
    LineProcess peer = start_peer("class-7", "student", {"--watch"});
    ASSERT_EQ(peer.wait_line("entered"), "entered");
    RawConnection raw(directory_.path());
    // Clouds name a text room in quotes (a numeric one as "#<id>").
    raw.send(loopback_rooms::encode({.kind = WireKind::Join, .room = "'class-7'", .user = "raw"}));
    ASSERT_EQ(raw.next().message.kind, WireKind::Joined);
    raw.send(loopback_rooms::encode({.kind = WireKind::Video, .available = true}));
    ASSERT_EQ(peer.wait_line("video raw"), "video raw 1");
    const std::string good = pattern_in(trtc::TRTCVideoPixelFormat_BGRA32, 77);
    const struct {
        const char* name;
        loopback_rooms::WireMessage frame;
    } cases[] = {
        {"pixels short of the size", raw_frame(160, 90, kBgra, good.substr(0, 100))},
        {"pixels over the size", raw_frame(160, 90, kBgra, good + "abcd")},
        {"no width", raw_frame(0, 90, kBgra, {})},
        {"a side over the bound", raw_frame(5000, 1, kBgra, std::string(20000, '\0'))},
        {"a pixel order the room does not know", raw_frame(160, 90, 3, good)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        raw.send(loopback_rooms::encode(c.frame));
        const auto answer = raw.next();
        ASSERT_EQ(answer.status, loopback_rooms::WireRead::Message);
        EXPECT_EQ(answer.message.kind, WireKind::Error);
        EXPECT_EQ(answer.message.code, loopback_rooms::kCodeMessageRefused);
        EXPECT_TRUE(answer.message.text.starts_with("video frame ")) << answer.message.text;
    }
    // The connection goes on: a sound frame reaches the peer, and is the first it sees.
    raw.send(loopback_rooms::encode(raw_frame(160, 90, kBgra, good)));
    EXPECT_EQ(peer.wait_line("frame raw"), "frame raw 77 pattern");
    EXPECT_EQ(std::ranges::count_if(peer.lines(),
                                    [](const auto& line) { return line.starts_with("error"); }),
              0);
}

TEST_F(RoomServiceTest, TheMessageBoundIsASettingOfTheService) {
    // A 160 x 90 frame fits in 60000 bytes, a 160 x 120 one does not.
    ServiceProcess service(directory_.path(), {"--max-message-bytes", "60000"});
    ASSERT_TRUE(service.listening());
    LineProcess peer = start_peer("class-7", "student", {"--watch"});
    ASSERT_EQ(peer.wait_line("entered"), "entered");
    RawConnection raw(directory_.path());
    raw.send(loopback_rooms::encode({.kind = WireKind::Join, .room = "'class-7'", .user = "raw"}));
    ASSERT_EQ(raw.next().message.kind, WireKind::Joined);
    raw.send(loopback_rooms::encode({.kind = WireKind::Video, .available = true}));
    ASSERT_EQ(peer.wait_line("video raw"), "video raw 1");
    raw.send(loopback_rooms::encode(
        raw_frame(160, 90, kBgra, pattern_in(trtc::TRTCVideoPixelFormat_BGRA32, 77))));
    EXPECT_EQ(peer.wait_line("frame raw"), "frame raw 77 pattern");
    // The service reads no further than the length of a message over the bound, so the
    // connection ends after the error; the peer sees the sender leave.
    raw.send(loopback_rooms::encode(raw_frame(160, 120, kBgra, std::string(160 * 120 * 4, '\0'))));
    const auto answer = raw.next();
    EXPECT_EQ(answer.message.kind, WireKind::Error);
    EXPECT_EQ(answer.message.code, loopback_rooms::kCodeMessageRefused);
    EXPECT_EQ(peer.wait_line("remote leave raw"), "remote leave raw 0");
}

TEST_F(RoomServiceTest, ACloudRefusesABadFrameFromItsServiceAndReportsTheLostConnection) {
    // A service of the test's own on the directory's socket: it seats the cloud, announces a
    // user's video and sends a frame whose pixels do not fit its size.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address;
    std::string why;
    ASSERT_TRUE(loopback_rooms::service_address(directory_.path(), address, why));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    std::thread fake([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        const auto join = loopback_rooms::read_message(fd, loopback_rooms::kWireDefaultLimit);
        if (join.message.kind == WireKind::Join) {
            loopback_rooms::write_bytes(fd, loopback_rooms::encode({.kind = WireKind::Joined}));
            loopback_rooms::write_bytes(
                fd, loopback_rooms::encode(
                        {.kind = WireKind::UserVideo, .user = "ghost", .available = true}));
            auto frame = raw_frame(160, 90, kBgra, "short");
            frame.kind = WireKind::UserFrame;
            frame.user = "ghost";
            loopback_rooms::write_bytes(fd, loopback_rooms::encode(frame));
        }
        // Holds the connection until the cloud ends it.
        loopback_rooms::read_message(fd, loopback_rooms::kWireDefaultLimit);
        ::close(fd);
    });
    {
        OwnCloud own;
        own.enter("class-7", "teacher");
        ASSERT_TRUE(own.events().wait_for("connection lost"));
        const auto lines = own.events().lines();
        EXPECT_NE(std::ranges::find(lines, "video ghost 1"), lines.end());
        EXPECT_NE(std::ranges::find_if(lines,
                                       [](const std::string& line) {
                                           return line.starts_with(
                                               "error " +
                                               std::to_string(trtc::ERR_ROOM_SERVICE_UNREACHABLE) +
                                               " the room service sent video frame of 160 x 90");
                                       }),
                  lines.end());
    }
    fake.join();
    ::close(listener);
}

}  // namespace
