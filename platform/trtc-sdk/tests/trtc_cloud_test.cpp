// The stand-in cloud as the adapter sees it: room entry and its failures reported on the cloud's
// own thread, members of one room seeing each other, a moving camera pattern through the
// processing hook, and silence after destroySubCloud.

#include "trtc_sdk/trtc_cloud.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "trtc_sdk/trtc_standin_probe.hpp"

namespace {

using namespace std::chrono_literals;
using trtc::ITRTCCloud;

// Records every event with the thread it came on; waits for a condition with a deadline.
class Recorder : public trtc::ITRTCCloudCallback {
  public:
    // The callbacks of this class flatten their arguments into one line of text, so that a test
    // can wait for an exact event, such as "exit 0".
    void onEnterRoom(std::int64_t result) override { add("enter " + std::to_string(result)); }
    void onExitRoom(std::int32_t reason) override { add("exit " + std::to_string(reason)); }
    void onSwitchRole(std::int32_t code, const char*) override {
        add("role " + std::to_string(code));
    }
    void onRemoteUserEnterRoom(const char* user) override { add(std::string("+") + user); }
    // The task id stands between two spaces. A report with an empty id therefore has two spaces in
    // a row before the code, which the test of refused publishing spells out.
    void onStartPublishMediaStream(const char* task, std::int32_t code, const char*,
                                   void*) override {
        add("publish " + std::string(task) + " " + std::to_string(code));
    }
    void onUpdatePublishMediaStream(const char* task, std::int32_t code, const char*,
                                    void*) override {
        add("update " + std::string(task) + " " + std::to_string(code));
    }
    void onStopPublishMediaStream(const char* task, std::int32_t code, const char*,
                                  void*) override {
        add("stop " + std::string(task) + " " + std::to_string(code));
    }
    // The reason is dropped, so the text is just the user behind a minus sign: "-bob" is the
    // counterpart of "+bob".
    void onRemoteUserLeaveRoom(const char* user, std::int32_t) override {
        add(std::string("-") + user);
    }
    void onUserVideoAvailable(const char* user, bool available) override {
        add(std::string("video ") + user + (available ? " 1" : " 0"));
    }
    // The size is part of the text, so waiting for "first carol 160x90" checks the dimensions as
    // well.
    void onFirstVideoFrame(const char* user, trtc::TRTCVideoStreamType, std::int32_t width,
                           std::int32_t height) override {
        add(std::string("first ") + user + " " + std::to_string(width) + "x" +
            std::to_string(height));
    }

    void onError(std::int32_t code, const char*) override { add("error " + std::to_string(code)); }
    void onScreenCaptureStarted() override { add("screen started"); }
    void onScreenCapturePaused(std::int32_t reason) override {
        add("screen paused " + std::to_string(reason));
    }
    void onScreenCaptureResumed(std::int32_t reason) override {
        add("screen resumed " + std::to_string(reason));
    }
    void onScreenCaptureStoped(std::int32_t reason) override {
        add("screen stopped " + std::to_string(reason));
    }
    // Type and state are written as integers: "device usb-cam 2 0" reports the camera plugged in,
    // and "device usb-cam 2 1" reports it unplugged.
    void onDeviceChange(const char* id, trtc::TXMediaDeviceType type,
                        trtc::TXMediaDeviceState state) override {
        add("device " + std::string(id) + " " + std::to_string(type) + " " + std::to_string(state));
    }

    // The condition is checked before the first sleep, so an event recorded before the call is
    // found too. Events are not used up: a second wait for the same text succeeds at once, which
    // is why a repeated event needs wait_count. Returns false when five seconds pass without the
    // event.
    bool wait_for(const std::string& event) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 5s, [&] {
            return std::find(events_.begin(), events_.end(), event) != events_.end();
        });
    }
    // Whether `event` was reported at least `count` times (or is before the patience ends).
    bool wait_count(const std::string& event, std::ptrdiff_t count) {
        // The count runs from the recorder's beginning, not from this call. A test that has
        // already seen "video erin 1" once asks for 2 to catch the next one.
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 5s,
                                 [&] { return std::ranges::count(events_, event) >= count; });
    }
    // A successful entry reports its duration: any positive number.
    bool wait_entered() {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 5s, [&] {
            return std::ranges::any_of(events_, [](const std::string& event) {
                // The prefix is six characters long, so "enter 15" leaves "15" to convert. Only
                // onEnterRoom writes this prefix, so a number follows it.
                return event.starts_with("enter ") && std::stoll(event.substr(6)) > 0;
            });
        });
    }
    // Returns a copy, so a test can walk through it while callbacks go on adding events.
    std::vector<std::string> events() {
        std::lock_guard guard(lock_);
        return events_;
    }
    // This is the thread of the latest event, whichever that was. A test has to wait for the event
    // it means and ask before it causes another.
    std::thread::id last_thread() {
        std::lock_guard guard(lock_);
        return thread_;
    }

  private:
    // Runs on whatever thread the cloud calls back on. The event and its thread are stored under
    // one lock, so a waiter that finds its event never reads a thread older than that event.
    void add(std::string event) {
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
        thread_ = std::this_thread::get_id();
        changed_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::thread::id thread_;
};

// A room can be named by number or by text. The tests that want a text room pass 0 as the number,
// as in room 0 with "text-room"; without the last argument only the number names the room.
trtc::TRTCParams params(std::uint32_t app, const char* user, const char* sig, std::uint32_t room,
                        const char* str_room = nullptr) {
    trtc::TRTCParams params;
    params.sdkAppId = app;
    params.userId = user;
    params.userSig = sig;
    params.roomId = room;
    params.strRoomId = str_room;
    return params;
}

// A sub-cloud of the shared instance together with the recorder that listens to it. The
// destructor's body runs before the members are destroyed, so the recorder is still there while
// the cloud is being ended. A test that ends the cloud itself sets the pointer to null, so that
// the cloud is not destroyed twice.
struct SubCloud {
    SubCloud() : cloud(trtc::getTRTCShareInstance()->createSubCloud()) {
        cloud->addCallback(&events);
    }
    ~SubCloud() { trtc::getTRTCShareInstance()->destroySubCloud(cloud); }
    Recorder events;
    ITRTCCloud* cloud;
};

// Each row breaks one parameter and names the code that the entry must report. The application id,
// the user, the signature and the room are covered; the last two are tried in two forms each.
TEST(TrtcCloud, RoomEntryFailsOnBadParametersAndReportsOnItsOwnThread) {
    struct Case {
        trtc::TRTCParams params;
        std::int32_t code;
    };
    const std::vector<Case> cases = {
        {params(0, "u", "sig", 7), trtc::ERR_SDK_APPID_INVALID},
        {params(1400, "", "sig", 7), trtc::ERR_USER_ID_INVALID},
        {params(1400, "u", nullptr, 7), trtc::ERR_USER_SIG_INVALID},
        {params(1400, "u", "", 7), trtc::ERR_USER_SIG_INVALID},
        {params(1400, "u", "sig", 0), trtc::ERR_ROOM_ID_INVALID},
        {params(1400, "u", "sig", 0, ""), trtc::ERR_ROOM_ID_INVALID},
    };
    // Each case gets a new sub-cloud and recorder, because wait_for would also accept a matching
    // event left by an earlier case.
    for (const Case& c : cases) {
        SubCloud sub;
        sub.cloud->enterRoom(c.params, trtc::TRTCAppSceneLIVE);
        EXPECT_TRUE(sub.events.wait_for("enter " + std::to_string(c.code))) << c.code;
        // The thread is compared before the role switch below, whose report would replace the
        // recorded one.
        EXPECT_NE(sub.events.last_thread(), std::this_thread::get_id());
        // A failed entry leaves the cloud out of the room: a role switch fails.
        sub.cloud->switchRole(trtc::TRTCRoleAudience);
        EXPECT_TRUE(sub.events.wait_for("role " + std::to_string(trtc::ERR_NOT_IN_ROOM)));
    }
}

// Two entries with the same parameters are asked for without waiting in between. One must be
// refused as already in the room and the other must still succeed, so the refusal may not undo the
// first entry.
TEST(TrtcCloud, EnteringTwiceFailsAndTheRoomStaysEntered) {
    SubCloud sub;
    sub.cloud->enterRoom(params(1400, "twice", "sig", 0, "text-room"), trtc::TRTCAppSceneLIVE);
    sub.cloud->enterRoom(params(1400, "twice", "sig", 0, "text-room"), trtc::TRTCAppSceneLIVE);
    ASSERT_TRUE(sub.events.wait_for("enter " + std::to_string(trtc::ERR_ALREADY_IN_ROOM)));
    // wait_for and wait_entered both search the whole record, so it does not matter which of the
    // two reports arrived first.
    EXPECT_TRUE(sub.events.wait_entered());
    // A role switch is the probe for being in the room: outside one it reports ERR_NOT_IN_ROOM, as
    // the test of bad parameters shows, and here it must report 0.
    sub.cloud->switchRole(trtc::TRTCRoleAudience);
    EXPECT_TRUE(sub.events.wait_for("role 0"));
    sub.cloud->exitRoom();
    EXPECT_TRUE(sub.events.wait_for("exit 0"));
}

TEST(TrtcCloud, MembersOfOneRoomSeeEachOtherEnterAndLeave) {
    SubCloud first;
    SubCloud second;
    first.cloud->enterRoom(params(1400, "alice", "sig-a", 31), trtc::TRTCAppSceneLIVE);
    // The second cloud enters only after the first is seated. This fixes who is already there, so
    // that bob's entry is news to alice and alice is among the members bob finds.
    ASSERT_TRUE(first.events.wait_entered());
    second.cloud->enterRoom(params(1400, "bob", "sig-b", 31), trtc::TRTCAppSceneLIVE);
    EXPECT_TRUE(first.events.wait_for("+bob"));
    EXPECT_TRUE(second.events.wait_for("+alice"));
    // The entry is reported before the members already there.
    EXPECT_TRUE(second.events.events().front().starts_with("enter "));
    // The same user cannot sit in one room twice.
    SubCloud third;
    // Another sub-cloud asks for the same user and room while bob is still seated. The expected
    // code is the one take_seat returns when the directory's join refuses a user.
    third.cloud->enterRoom(params(1400, "bob", "sig-b", 31), trtc::TRTCAppSceneLIVE);
    EXPECT_TRUE(third.events.wait_for("enter " + std::to_string(trtc::ERR_USER_ID_INVALID)));
    // Both sides of one exit are checked: the member who stays hears of the departure, and the one
    // who leaves gets its own report.
    second.cloud->exitRoom();
    EXPECT_TRUE(first.events.wait_for("-bob"));
    EXPECT_TRUE(second.events.wait_for("exit 0"));
}

// Counts frames of one user (empty: the local preview), checks the pattern and inverts frames
// in the processing hook.
class Frames : public trtc::ITRTCVideoRenderCallback, public trtc::ITRTCVideoFrameCallback {
  public:
    explicit Frames(std::string user = {}) : user_(std::move(user)) {}

    // Stores the number, the pixels and the format of one frame under one lock, so that
    // numbers.back() and last belong to the same frame whenever a test holds that lock.
    void onRenderVideoFrame(const char* user, trtc::TRTCVideoStreamType,
                            trtc::TRTCVideoFrame* frame) override {
        // The tests set ended once destroySubCloud has returned, so a call that sees the flag came
        // after the cloud's end. It is only noted here, and the test checks called_after_end
        // later.
        if (ended.load()) called_after_end = true;
        std::lock_guard guard(lock_);
        // The right side is a std::string, so this compares the text and not the pointers. The
        // cloud has to pass a user even for the local preview, where the text is empty.
        EXPECT_EQ(user, user_);
        numbers.push_back(trtc::standin::pattern_frame_number(frame->data));
        // The pixels are copied, so a test can compare them after this callback has returned.
        last.assign(frame->data, frame->data + frame->length);
        format = frame->videoFormat;
        changed_.notify_all();
    }
    // Writes the inverse of each source byte into the target, the alpha byte and the frame number
    // included. Frame 5 therefore leaves the hook with the number 0xFFFFFFFA, and a test has to
    // invert it again to get 5. The target must hold at least as many bytes as the source.
    std::int32_t onProcessVideoFrame(trtc::TRTCVideoFrame* source,
                                     trtc::TRTCVideoFrame* target) override {
        if (ended.load()) called_after_end = true;
        for (std::uint32_t at = 0; at < source->length; ++at)
            target->data[at] = static_cast<char>(~source->data[at]);
        processed.fetch_add(1);
        return 0;
    }
    // Waits up to ten seconds for a total that counts from the object's creation, since numbers is
    // never cleared. To wait for new frames a test adds to the present count, as in seen + 3.
    bool wait_frames(std::size_t count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 10s, [&] { return numbers.size() >= count; });
    }

    // Public so that a test can hold it while it reads numbers, last and format. wait_frames takes
    // the same lock and must not be called while the test holds it, because a std::mutex cannot be
    // locked twice by one thread.
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::uint32_t> numbers;
    std::vector<char> last;
    trtc::TRTCVideoPixelFormat format = trtc::TRTCVideoPixelFormat_Unknown;
    // Atomic, since the tests read it without the lock while the hook may be running.
    std::atomic<int> processed{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> called_after_end{false};

  private:
    const std::string user_;
};

// Follows one preview through three stages: plain frames, frames changed by the processing hook,
// and silence after the cloud's end. Wrong formats are tried first at both setters and must be
// refused with -1.
TEST(TrtcCloud, PreviewMovesAndGoesThroughTheProcessingHookWhenEnabled) {
    SubCloud sub;
    Frames frames;
    EXPECT_EQ(sub.cloud->setLocalVideoRenderCallback(trtc::TRTCVideoPixelFormat_I420,
                                                     trtc::TRTCVideoBufferType_Buffer, &frames),
              -1);
    // The callback is in place before the preview starts, so the first frames are recorded too.
    ASSERT_EQ(sub.cloud->setLocalVideoRenderCallback(trtc::TRTCVideoPixelFormat_BGRA32,
                                                     trtc::TRTCVideoBufferType_Buffer, &frames),
              0);
    sub.cloud->startLocalPreview(nullptr);
    ASSERT_TRUE(frames.wait_frames(3));
    {
        std::lock_guard guard(frames.lock_);
        // The first two frames must follow each other without a gap, which shows that the picture
        // moves and that none was dropped between them.
        EXPECT_EQ(frames.numbers[1], frames.numbers[0] + 1);
        std::vector<char> expected(frames.last.size());
        // The expected picture is drawn anew from the number found in the frame itself, so the
        // test does not depend on how many frames have passed.
        trtc::standin::fill_test_pattern(expected.data(), trtc::standin::kPreviewWidth,
                                         trtc::standin::kPreviewHeight, frames.numbers.back());
        EXPECT_EQ(frames.last, expected);
        EXPECT_EQ(frames.format, trtc::TRTCVideoPixelFormat_BGRA32);
    }
    // No hook has been enabled yet, so the count must still be zero; otherwise the unprocessed
    // comparison above would prove nothing about the default.
    EXPECT_EQ(frames.processed.load(), 0);

    sub.cloud->setLocalVideoCustomProcessCallback(&frames);
    // An unknown pixel format is refused even though the callback is already set; only the BGRA32
    // call below turns the hook on.
    EXPECT_EQ(sub.cloud->enableLocalVideoCustomProcess(true, trtc::TRTCVideoPixelFormat_Unknown,
                                                       trtc::TRTCVideoBufferType_Buffer),
              -1);
    ASSERT_EQ(sub.cloud->enableLocalVideoCustomProcess(true, trtc::TRTCVideoPixelFormat_BGRA32,
                                                       trtc::TRTCVideoBufferType_Buffer),
              0);
    std::size_t seen = 0;
    {
        std::lock_guard guard(frames.lock_);
        seen = frames.numbers.size();
    }
    // A frame may already have been on its way when the hook was enabled and still arrive
    // unchanged. After three more frames the last one kept is a processed one.
    ASSERT_TRUE(frames.wait_frames(seen + 3));
    EXPECT_GT(frames.processed.load(), 0);
    {
        // The rendered frame is the processed one: the inverse of the pattern.
        std::lock_guard guard(frames.lock_);
        // The hook has inverted the stamp as well, so inverting what pattern_frame_number reads
        // gives the number the picture was drawn with. The whole expected picture is then inverted
        // to match.
        const std::uint32_t number = ~trtc::standin::pattern_frame_number(frames.last.data());
        std::vector<char> expected(frames.last.size());
        trtc::standin::fill_test_pattern(expected.data(), trtc::standin::kPreviewWidth,
                                         trtc::standin::kPreviewHeight, number);
        for (char& byte : expected) byte = static_cast<char>(~byte);
        EXPECT_EQ(frames.last, expected);
    }

    // The flag is set only after the call returns: frames delivered while the cloud is being ended
    // are allowed, later ones are not.
    trtc::getTRTCShareInstance()->destroySubCloud(sub.cloud);
    frames.ended = true;
    // Another preview runs a few frames: time in which a stray frame of the ended cloud would
    // have arrived.
    SubCloud other;
    Frames witness;
    // This preview asks for the other channel order, so besides passing time it shows that the
    // format given at registration is the one frames arrive with.
    other.cloud->setLocalVideoRenderCallback(trtc::TRTCVideoPixelFormat_RGBA32,
                                             trtc::TRTCVideoBufferType_Buffer, &witness);
    other.cloud->startLocalPreview(nullptr);
    ASSERT_TRUE(witness.wait_frames(3));
    EXPECT_EQ(witness.format, trtc::TRTCVideoPixelFormat_RGBA32);
    EXPECT_FALSE(frames.called_after_end.load());
    sub.cloud = nullptr;  // already destroyed; the fixture's destroy of null is ignored
}

// TRTC_CAMERA_FIRST_FRAME names the number of the preview's first frame; a setting that is no
// decimal number below 2^32 leaves it at 0.
TEST(TrtcCloud, ThePreviewBeginsAtTheFrameThatTheSettingNames) {
    // The values surround the 32-bit bound: 4000000000 fits in 32 unsigned bits though not in
    // signed ones, while 4294967296 is 2^32 and one too many. "12x" begins with digits but is not
    // a number as a whole, so it must count as 0 and not as 12.
    for (const auto& [setting, first] : {std::pair{"4000000000", 4000000000u}, std::pair{"12x", 0u},
                                         std::pair{"4294967296", 0u}, std::pair{"", 0u}}) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the preview reads it as it starts.
        ::setenv("TRTC_CAMERA_FIRST_FRAME", setting, 1);
        SubCloud sub;
        Frames frames;
        ASSERT_EQ(sub.cloud->setLocalVideoRenderCallback(trtc::TRTCVideoPixelFormat_BGRA32,
                                                         trtc::TRTCVideoBufferType_Buffer, &frames),
                  0);
        sub.cloud->startLocalPreview(nullptr);
        // Two frames have been rendered when this returns, so the preview has read the setting and
        // it can be removed before the next case.
        ASSERT_TRUE(frames.wait_frames(2)) << setting;
        ::unsetenv("TRTC_CAMERA_FIRST_FRAME");  // NOLINT(concurrency-mt-unsafe): as above
        std::lock_guard guard(frames.lock_);
        // The callback was set before the preview started, so numbers[0] is the very first frame.
        // For the first case the two numbers are 4000000000 and 4000000001.
        EXPECT_EQ(frames.numbers[0], first) << setting;
        EXPECT_EQ(frames.numbers[1], first + 1) << setting;
        std::vector<char> expected(frames.last.size());
        // With large numbers the 2 * number in the pattern wraps around in 32 bits. Only the low
        // byte of each sum is kept, so the picture stays well defined and can be compared as
        // usual.
        trtc::standin::fill_test_pattern(expected.data(), trtc::standin::kPreviewWidth,
                                         trtc::standin::kPreviewHeight, frames.numbers.back());
        EXPECT_EQ(frames.last, expected) << setting;
    }
}

// Sends one member's preview through a room to another member, stops and resumes it by changing
// the sender's role, and ends the viewer while the sender goes on.
TEST(TrtcCloud, AnAnchorsCameraReachesTheRemoteViewsOfTheOtherMembers) {
    SubCloud sender;
    SubCloud viewer;
    Frames local;
    sender.cloud->setLocalVideoRenderCallback(trtc::TRTCVideoPixelFormat_BGRA32,
                                              trtc::TRTCVideoBufferType_Buffer, &local);
    // The preview is already running when the sender enters, and the viewer enters later still.
    // The viewer must learn of the video on entry, without a change at the sender's side to
    // announce it.
    sender.cloud->startLocalPreview(nullptr);
    sender.cloud->enterRoom(params(1400, "carol", "sig-c", 32), trtc::TRTCAppSceneLIVE);
    ASSERT_TRUE(sender.events.wait_entered());
    viewer.cloud->enterRoom(params(1400, "dave", "sig-d", 32), trtc::TRTCAppSceneLIVE);
    ASSERT_TRUE(viewer.events.wait_for("video carol 1"));
    // The name makes the render callback check that each remote frame is reported under the
    // sender's user id.
    Frames remote("carol");
    ASSERT_EQ(viewer.cloud->setRemoteVideoRenderCallback("carol", trtc::TRTCVideoPixelFormat_BGRA32,
                                                         trtc::TRTCVideoBufferType_Buffer, &remote),
              0);
    // Registering the callback is not enough to name a view; the tests start the remote view after
    // it, so that the first frames are counted too.
    viewer.cloud->startRemoteView("carol", trtc::TRTCVideoStreamTypeBig, nullptr);
    ASSERT_TRUE(remote.wait_frames(3));
    EXPECT_TRUE(viewer.events.wait_for("first carol 160x90"));
    {
        std::lock_guard guard(remote.lock_);
        std::vector<char> expected(remote.last.size());
        // The remote frame must equal the sender's pattern byte for byte, so the way through the
        // room may change neither the pixels nor their order.
        trtc::standin::fill_test_pattern(expected.data(), trtc::standin::kPreviewWidth,
                                         trtc::standin::kPreviewHeight, remote.numbers.back());
        EXPECT_EQ(remote.last, expected);
    }
    // An audience member sends no video.
    sender.cloud->switchRole(trtc::TRTCRoleAudience);
    EXPECT_TRUE(viewer.events.wait_for("video carol 0"));

    std::size_t seen = 0;
    {
        // The count is taken after the room has reported the video as off, so the frames waited
        // for below come from the time after the role changes back.
        std::lock_guard guard(remote.lock_);
        seen = remote.numbers.size();
    }
    sender.cloud->switchRole(trtc::TRTCRoleAnchor);
    // The view was not started again: a remote view outlasts a pause in the sender's video and
    // goes on by itself.
    ASSERT_TRUE(remote.wait_frames(seen + 2));
    trtc::getTRTCShareInstance()->destroySubCloud(viewer.cloud);
    viewer.cloud = nullptr;
    // As with the preview, the flag goes up only after the viewer's cloud has been destroyed, so
    // frames during the call do not count as stray.
    remote.ended = true;
    // The sender's preview goes on: time in which a stray remote frame would have arrived.
    std::size_t shown = 0;
    {
        std::lock_guard guard(local.lock_);
        shown = local.numbers.size();
    }
    // Three more local frames show that ending the viewer did not stop the sender, which would be
    // the only source of a stray remote frame.
    ASSERT_TRUE(local.wait_frames(shown + 3));
    EXPECT_FALSE(remote.called_after_end.load());
}

// The call log may name which credentials were given but must not contain their values. Two calls
// that take credentials are made and the joined log is searched for both.
TEST(TrtcCloud, CallLogNamesCredentialsWithoutTheirValues) {
    // The log is not tied to one cloud, so entries of earlier tests are cleared before this one
    // starts.
    trtc::standin::clear_call_log();
    SubCloud sub;
    auto entry = params(1400, "carol", "secret-signature-value", 77);
    entry.privateMapKey = "secret-map-key-value";
    sub.cloud->enterRoom(entry, trtc::TRTCAppSceneLIVE);
    trtc::TRTCSwitchRoomConfig next;
    next.roomId = 78;
    next.userSig = "secret-signature-value";
    sub.cloud->switchRoom(next);
    std::string joined;
    // The log is read right after the calls, without waiting for any event, so a call has to be
    // logged by the time it returns.
    for (const auto& line : trtc::standin::call_log()) joined += line + "\n";
    EXPECT_NE(joined.find("enterRoom sdkAppId: 1400, userId: carol, room: #77"), std::string::npos);
    EXPECT_NE(joined.find("userSig, privateMapKey"), std::string::npos);
    EXPECT_NE(joined.find("switchRoom room: #78, userSig"), std::string::npos);
    // Both test values begin with "secret-", so one search covers the signature and the map key.
    // The log is printed if it fails.
    EXPECT_EQ(joined.find("secret-"), std::string::npos) << joined;
}

// Counts are compared with the number found at the start, so the test does not assume that no
// other sub-cloud is alive.
TEST(TrtcCloud, OnlyTheSharedInstanceMakesAndEndsSubClouds) {
    const std::size_t before = trtc::standin::live_sub_cloud_count();
    SubCloud sub;
    EXPECT_EQ(trtc::standin::live_sub_cloud_count(), before + 1);
    EXPECT_EQ(sub.cloud->createSubCloud(), nullptr);
    // A sub-cloud may not end sub-clouds, not even itself. The call is ignored, the count stays
    // the same and the cloud remains usable for the calls below.
    sub.cloud->destroySubCloud(sub.cloud);
    EXPECT_EQ(trtc::standin::live_sub_cloud_count(), before + 1);
    int unknown = 0;
    // The address belongs to an int and not to a cloud. The shared instance must find it missing
    // from its sub-clouds by the pointer alone, without calling anything through it.
    trtc::getTRTCShareInstance()->destroySubCloud(reinterpret_cast<ITRTCCloud*>(&unknown));
    EXPECT_EQ(trtc::standin::live_sub_cloud_count(), before + 1);
    EXPECT_EQ(std::string(sub.cloud->callExperimentalAPI("not json")), "");
    // The answer repeats the name and the parameters of the request and puts a code of 0 between
    // them.
    EXPECT_EQ(sub.cloud->callExperimentalAPI(R"({"api":"setAudioQuality","params":{"q":1}})"),
              R"({"api":"setAudioQuality","code":0,"params":{"q":1}})");
}

// The order of the steps matters: publishing is first tried outside a room, then with a target
// that is refused, then with one that works. Only then is there a task to stop.
TEST(TrtcCloud, PublishingNeedsARoomATargetAndAKnownTask) {
    SubCloud sub;
    trtc::TRTCPublishTarget target;
    target.mode = trtc::TRTCPublishBigStreamToCdn;
    const std::string refused = std::to_string(trtc::ERR_NOT_IN_ROOM);
    sub.cloud->startPublishMediaStream(&target, nullptr, nullptr);
    // The two spaces enclose an empty task id, since a refused start has no task to name.
    EXPECT_TRUE(sub.events.wait_for("publish  " + refused));
    sub.cloud->enterRoom(params(1400, "dave", "sig", 41), trtc::TRTCAppSceneLIVE);
    ASSERT_TRUE(sub.events.wait_entered());
    trtc::TRTCPublishTarget mixing;
    // This target differs from the first one only in its mode. With the same null arguments the
    // plain stream is accepted further down and the mixing one is refused.
    mixing.mode = trtc::TRTCPublishMixStreamToCdn;
    sub.cloud->startPublishMediaStream(&mixing, nullptr, nullptr);
    EXPECT_TRUE(
        sub.events.wait_for("publish  " + std::to_string(trtc::ERR_PUBLISH_TARGET_INVALID)));
    sub.cloud->startPublishMediaStream(&target, nullptr, nullptr);
    // The number is still 1 after two refused starts, so a start that fails uses up no task
    // number.
    EXPECT_TRUE(sub.events.wait_for("publish task-1 0"));
    // An unknown task is reported under the id the caller gave, so the caller can tell which
    // request failed.
    sub.cloud->updatePublishMediaStream("task-9", &target, nullptr, nullptr);
    EXPECT_TRUE(
        sub.events.wait_for("update task-9 " + std::to_string(trtc::ERR_PUBLISH_TASK_UNKNOWN)));
    sub.cloud->stopPublishMediaStream("task-1");
    EXPECT_TRUE(sub.events.wait_for("stop task-1 0"));
    // The first stop has removed the task, so the same id is now unknown. The two reports differ
    // in their code, so the earlier "stop task-1 0" cannot satisfy this wait.
    sub.cloud->stopPublishMediaStream("task-1");
    EXPECT_TRUE(
        sub.events.wait_for("stop task-1 " + std::to_string(trtc::ERR_PUBLISH_TASK_UNKNOWN)));
}

TEST(TrtcCloud, SynchronousModeReportsOnTheCallingThreadBeforeTheCallReturns) {
    // The mode is taken when a sub-cloud is created. It is switched off again right after the
    // creation, and this cloud still reports synchronously while clouds made later do not.
    trtc::standin::set_synchronous(true);
    SubCloud sub;
    trtc::standin::set_synchronous(false);
    sub.cloud->enterRoom(params(0, "u", "sig", 7), trtc::TRTCAppSceneLIVE);
    // There is no wait here on purpose: the complete list must be present as soon as enterRoom
    // returns. The equality also rules out any second event.
    EXPECT_EQ(sub.events.events(),
              std::vector<std::string>{"enter " + std::to_string(trtc::ERR_SDK_APPID_INVALID)});
    EXPECT_EQ(sub.events.last_thread(), std::this_thread::get_id());
}

// Each refused call leaves out one of the two parts, and the last one has both. The setting that
// is read back is the accepted one, with host and port joined by a colon.
TEST(TrtcCloud, ProxyNeedsAHostAndAPort) {
    auto* premier = trtc::getV2TXLivePremierShareInstance();
    EXPECT_EQ(premier->setSocks5Proxy("", 8898, "", "", {}), -1);
    EXPECT_EQ(premier->setSocks5Proxy("127.0.0.1", 0, "", "", {}), -1);
    EXPECT_EQ(premier->setSocks5Proxy("127.0.0.1", 8898, "", "", {}), 0);
    EXPECT_EQ(trtc::standin::socks5_proxy(), "127.0.0.1:8898");
}

// Walks one cloud through the states stopped, sharing and paused, and checks after each call
// exactly what was reported. A call that changes nothing must be silent.
TEST(TrtcCloud, ScreenSharingReportsEachChangeOfItsStateOnly) {
    // Synchronous reports make the silent steps testable: when a call returns, everything it had
    // to report is already recorded.
    trtc::standin::set_synchronous(true);
    SubCloud sub;
    trtc::standin::set_synchronous(false);
    trtc::TRTCVideoEncParam encoder;
    // reported holds all the events of the one call, in order; an empty list means that the call
    // must report nothing.
    struct Step {
        std::function<void(ITRTCCloud&)> call;
        std::vector<std::string> reported;
    };
    // A source is recognised by its type and by its number, which travels in the pointer-sized
    // sourceId and is not an address to read from.
    const auto source = [](trtc::TRTCScreenCaptureSourceType type, std::uintptr_t id) {
        trtc::TRTCScreenCaptureSourceInfo info;
        info.type = type;
        info.sourceId = reinterpret_cast<void*>(id);
        return info;
    };
    // The steps build on each other, so their order is part of the test: each one starts from the
    // state that the step before it left behind.
    const std::vector<Step> steps = {
        {[](ITRTCCloud& c) { c.pauseScreenCapture(); }, {}},
        {[](ITRTCCloud& c) {
             c.startScreenCapture(nullptr, trtc::TRTCVideoStreamTypeSmall, nullptr);
         },
         {"error -1308"}},
        {[&](ITRTCCloud& c) {
             // The refused start before this one must have left sharing off, since only then does
             // this call report a start.
             c.startScreenCapture(nullptr, trtc::TRTCVideoStreamTypeSub, &encoder);
         },
         {"screen started"}},
        {[](ITRTCCloud& c) {
             // Sharing is already on, so another start reports nothing, neither a start nor an
             // error, although it passes no encoder settings.
             c.startScreenCapture(nullptr, trtc::TRTCVideoStreamTypeBig, nullptr);
         },
         {}},
        {[](ITRTCCloud& c) { c.resumeScreenCapture(); }, {}},
        {[](ITRTCCloud& c) { c.pauseScreenCapture(); }, {"screen paused 0"}},
        {[](ITRTCCloud& c) { c.pauseScreenCapture(); }, {}},
        {[](ITRTCCloud& c) { c.resumeScreenCapture(); }, {"screen resumed 0"}},
        {[&](ITRTCCloud& c) {
             // Number 101 is the first window of the default list, so choosing it while sharing
             // succeeds silently.
             c.selectScreenCaptureTarget(source(trtc::TRTCScreenCaptureSourceTypeWindow, 101), {},
                                         {});
         },
         {}},
        {[&](ITRTCCloud& c) {
             // The same number with the type of a screen matches nothing, as the default list has
             // only screen 1. The failed choice does not end sharing, because the stop after it
             // still reports "screen stopped 0".
             c.selectScreenCaptureTarget(source(trtc::TRTCScreenCaptureSourceTypeScreen, 101), {},
                                         {});
         },
         {"error -1308"}},
        {[](ITRTCCloud& c) { c.stopScreenCapture(); }, {"screen stopped 0"}},
        {[](ITRTCCloud& c) { c.stopScreenCapture(); }, {}},
    };
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const std::size_t before = sub.events.events().size();
        steps[n].call(*sub.cloud);
        const auto events = sub.events.events();
        // Only the events added since before are compared. The recorder keeps everything, so after
        // a few steps the full list would contain the earlier reports too.
        EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<std::ptrdiff_t>(before),
                                           events.end()),
                  steps[n].reported)
            << "step " << n;
    }
}

TEST(TrtcCloud, ScreenSourcesFollowTheSettingAndListsLiveUntilReleased) {
    SubCloud sub;
    // A null setting stands for a variable that is not set, which gives the default sources.
    struct Case {
        const char* setting;
        std::vector<std::string> listed;  // type, id and name of each source
    };
    // In the listed texts type 1 is a screen and type 0 a window. "bogus D" is skipped without
    // taking a number, so the last window gets 102 right after C with 101; its text ends in a
    // space because it has no name.
    for (const Case& c : std::vector<Case>{
             {nullptr, {"1 1 Main display main", "0 101 Class notes"}},
             {"", {}},
             {"screen A;screen B;minimized C;bogus D;window",
              {"1 1 A main", "1 2 B", "0 101 C minimized", "0 102 "}},
         }) {
        // NOLINTBEGIN(concurrency-mt-unsafe): the list is read in the call, on this thread.
        if (c.setting) {
            ::setenv("TRTC_SCREEN_SOURCES", c.setting, 1);
        } else {
            ::unsetenv("TRTC_SCREEN_SOURCES");
        }
        // The thumbnail is asked for at 3 by 1 and the icon at 0 by 0, which gives a small picture
        // and none at all. The list copies what it needs, so the setting can be removed before the
        // list is read.
        trtc::ITRTCScreenCaptureSourceList* list =
            sub.cloud->getScreenCaptureSources({3, 1}, {0, 0});
        ::unsetenv("TRTC_SCREEN_SOURCES");
        // NOLINTEND(concurrency-mt-unsafe)
        ASSERT_NE(list, nullptr);
        std::vector<std::string> listed;
        for (std::uint32_t n = 0; n < list->getCount(); ++n) {
            const trtc::TRTCScreenCaptureSourceInfo info = list->getSourceInfo(n);
            // The name is copied into a string here, since the pointer in the info belongs to the
            // list and ends with its release.
            listed.push_back(std::to_string(info.type) + " " +
                             std::to_string(reinterpret_cast<std::uintptr_t>(info.sourceId)) + " " +
                             info.sourceName + (info.isMainScreen ? " main" : "") +
                             (info.isMinimizeWindow ? " minimized" : ""));
            // Three pixels in one row at four bytes each make 12 bytes.
            EXPECT_EQ(info.thumbBGRA.length, 12u);
            EXPECT_EQ(info.thumbBGRA.width, 3u);
            // A picture without pixels has a null buffer, for windows as well as for screens.
            EXPECT_EQ(info.iconBGRA.buffer, nullptr);
        }
        // The count itself is the first index past the end and must give an info of unknown type.
        EXPECT_EQ(list->getSourceInfo(list->getCount()).type,
                  trtc::TRTCScreenCaptureSourceTypeUnknown);
        list->release();
        EXPECT_EQ(listed, c.listed) << (c.setting ? c.setting : "unset");
    }
}

// Mutes first at the sender, where the room is told that the video is gone, and then at the
// viewer, where only the rendering stops.
TEST(TrtcCloud, MutedStreamsLeaveTheRoomAndTheRenderer) {
    SubCloud sender;
    SubCloud viewer;
    Frames local;
    sender.cloud->setLocalVideoRenderCallback(trtc::TRTCVideoPixelFormat_BGRA32,
                                              trtc::TRTCVideoBufferType_Buffer, &local);
    sender.cloud->startLocalPreview(nullptr);
    sender.cloud->enterRoom(params(1400, "erin", "sig-e", 33), trtc::TRTCAppSceneLIVE);
    ASSERT_TRUE(sender.events.wait_entered());
    viewer.cloud->enterRoom(params(1400, "frank", "sig-f", 33), trtc::TRTCAppSceneLIVE);
    // The event is expected twice in this test, so it is counted: once for the entry here and a
    // second time after the unmute.
    ASSERT_TRUE(viewer.events.wait_count("video erin 1", 1));
    // A muted local stream is no video for the room, and comes back when unmuted.
    sender.cloud->muteLocalVideo(trtc::TRTCVideoStreamTypeBig, true);
    EXPECT_TRUE(viewer.events.wait_count("video erin 0", 1));
    sender.cloud->muteLocalVideo(trtc::TRTCVideoStreamTypeBig, false);
    // A plain wait_for would be satisfied by the first report and would not notice a missing
    // second one.
    EXPECT_TRUE(viewer.events.wait_count("video erin 1", 2));

    Frames remote("erin");
    ASSERT_EQ(viewer.cloud->setRemoteVideoRenderCallback("erin", trtc::TRTCVideoPixelFormat_BGRA32,
                                                         trtc::TRTCVideoBufferType_Buffer, &remote),
              0);
    viewer.cloud->startRemoteView("erin", trtc::TRTCVideoStreamTypeBig, nullptr);
    ASSERT_TRUE(remote.wait_frames(2));
    // Reads the count under the lock, because frames may be arriving while the test looks.
    const auto count_of = [](Frames& frames) {
        std::lock_guard guard(frames.lock_);
        return frames.numbers.size();
    };
    // The same check runs for the mute of one stream and then for the mute of all. Each round ends
    // unmuted, so the next one starts with frames flowing.
    for (const bool all : {false, true}) {
        if (all) {
            viewer.cloud->muteAllRemoteVideoStreams(true);
        } else {
            viewer.cloud->muteRemoteVideoStream("erin", trtc::TRTCVideoStreamTypeBig, true);
        }
        // One frame may be on its way past the check; none after it. The sender's preview
        // gives the time in which more would have come.
        const std::size_t muted_at = count_of(remote);
        // The sender's own preview serves as the clock: four more local frames mean that four
        // chances for a remote frame have gone by.
        ASSERT_TRUE(local.wait_frames(count_of(local) + 4));
        EXPECT_LE(count_of(remote), muted_at + 1) << all;
        if (all) {
            viewer.cloud->muteAllRemoteVideoStreams(false);
        } else {
            viewer.cloud->muteRemoteVideoStream("erin", trtc::TRTCVideoStreamTypeBig, false);
        }
        // The count is taken after the unmute, and two further frames are asked for, so the one
        // frame that might still have been on its way is not enough.
        EXPECT_TRUE(remote.wait_frames(count_of(remote) + 2)) << all;
    }
}

}  // namespace

namespace {

// The ids of the kind's list, in order.
std::vector<std::string> device_ids(trtc::TXMediaDeviceType type) {
    // A missing list gives an empty result. The ids are copied into strings before release, after
    // which the list may not be used.
    std::vector<std::string> ids;
    trtc::ITXDeviceCollection* list =
        trtc::getTRTCShareInstance()->getDeviceManager()->getDevicesList(type);
    for (std::uint32_t n = 0; list != nullptr && n < list->getCount(); ++n)
        ids.emplace_back(list->getDevicePID(n));
    if (list != nullptr) list->release();
    return ids;
}

std::string current_device(trtc::TXMediaDeviceType type) {
    trtc::ITXDeviceInfo* info =
        trtc::getTRTCShareInstance()->getDeviceManager()->getCurrentDevice(type);
    // An empty string stands for no current device. Otherwise the id is copied before the info is
    // released.
    if (info == nullptr) return "";
    std::string id = info->getDevicePID();
    info->release();
    return id;
}

// Devices come and go while sub-clouds live: the lists follow, every sub-cloud hears each
// change on its event thread, a current device that goes is followed by the kind's first, and
// what is not there to plug or unplug changes nothing and reports nothing.
TEST(TrtcCloud, PluggedDevicesJoinTheListsAndEverySubCloudHearsOfThem) {
    using trtc::TXMediaDeviceTypeCamera;
    namespace standin = trtc::standin;
    SubCloud first;
    SubCloud second;
    // The list at the start is the reference for the whole test, so the test does not rely on
    // particular devices. It must not be empty, because its first entry is the expected fallback
    // below.
    const auto before = device_ids(TXMediaDeviceTypeCamera);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(standin::plug_device(TXMediaDeviceTypeCamera, "usb-cam", "USB camera"));
    // The id alone decides whether a device is already there; a different name does not make it a
    // new one.
    EXPECT_FALSE(standin::plug_device(TXMediaDeviceTypeCamera, "usb-cam", "USB camera again"));
    EXPECT_FALSE(standin::plug_device(trtc::TXMediaDeviceTypeUnknown, "x", "nowhere"));
    auto with = before;
    // A plugged device joins at the end of its kind's list, and the others keep their order.
    with.push_back("usb-cam");
    EXPECT_EQ(device_ids(TXMediaDeviceTypeCamera), with);
    for (Recorder* events : {&first.events, &second.events}) {
        EXPECT_TRUE(events->wait_for("device usb-cam 2 0"));
        // The plug call was made on this thread, yet the report has to arrive on another one.
        EXPECT_NE(events->last_thread(), std::this_thread::get_id());
    }

    auto* devices = trtc::getTRTCShareInstance()->getDeviceManager();
    // The new device is made current so that unplugging it forces a choice. The current device
    // must then be the first of those that remain.
    ASSERT_EQ(devices->setCurrentDevice(TXMediaDeviceTypeCamera, "usb-cam"), 0);
    ASSERT_TRUE(standin::unplug_device(TXMediaDeviceTypeCamera, "usb-cam"));
    EXPECT_FALSE(standin::unplug_device(TXMediaDeviceTypeCamera, "usb-cam"));
    EXPECT_EQ(device_ids(TXMediaDeviceTypeCamera), before);
    EXPECT_EQ(current_device(TXMediaDeviceTypeCamera), before.front());
    EXPECT_TRUE(second.events.wait_for("device usb-cam 2 1"));
    // Exactly two device events, one for the plug and one for the unplug: the refused calls must
    // not have been reported.
    EXPECT_EQ(std::ranges::count_if(second.events.events(),
                                    [](const std::string& e) { return e.starts_with("device "); }),
              2);
}

}  // namespace
