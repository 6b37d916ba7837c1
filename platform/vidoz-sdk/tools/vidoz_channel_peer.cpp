// A Vidoz engine user in its own process, for tests of channels shared between processes:
//   vidoz_channel_peer <channel> <uid> [--camera]
// joins the channel through the channel service of VIDOZ_CHANNEL_SERVICE_DIR with the stand-in
// engine and prints one line per event on stdout: "joined <channel> <uid>" once joined, "user
// joined <uid>", "user offline <uid> <reason>", "remote video <uid> <state> <reason>",
// "connection <state> <reason>", "connection lost", "error <code> <text>", and for each remote
// frame rendered "frame <uid> <number> pattern" (or "other" when its pixels are not the camera
// pattern). With --camera its primary camera runs at
// 160 x 120. A line "exit" on stdin, or the end of stdin, leaves the channel, releases the
// engine and ends the program with 0.

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "vidoz_sdk/vidoz_rtc_engine.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace {

using namespace vidoz;

constexpr int kCameraWidth = 160;
constexpr int kCameraHeight = 120;

class EventPrinter final : public rtc::IRtcEngineEventHandler, public media::IVideoFrameObserver {
  public:
    void onJoinChannelSuccess(const char* channel, uid_t uid, int) override {
        print(fmt::format("joined {} {}", channel, uid));
    }
    void onUserJoined(uid_t uid, int) override { print(fmt::format("user joined {}", uid)); }
    void onUserOffline(uid_t uid, rtc::USER_OFFLINE_REASON_TYPE reason) override {
        print(fmt::format("user offline {} {}", uid, static_cast<int>(reason)));
    }
    void onConnectionStateChanged(rtc::CONNECTION_STATE_TYPE state,
                                  rtc::CONNECTION_CHANGED_REASON_TYPE reason) override {
        print(fmt::format("connection {} {}", static_cast<int>(state), static_cast<int>(reason)));
    }
    void onRemoteVideoStateChanged(uid_t uid, rtc::REMOTE_VIDEO_STATE state,
                                   rtc::REMOTE_VIDEO_STATE_REASON reason, int) override {
        print(fmt::format("remote video {} {} {}", uid, static_cast<int>(state),
                          static_cast<int>(reason)));
    }
    void onConnectionLost() override { print("connection lost"); }
    void onError(int code, const char* text) override {
        print(fmt::format("error {} {}", code, text ? text : ""));
    }

    bool onCaptureVideoFrame(media::VIDEO_SOURCE_TYPE, media::base::VideoFrame&) override {
        return true;
    }
    bool onPreEncodeVideoFrame(media::VIDEO_SOURCE_TYPE, media::base::VideoFrame&) override {
        return true;
    }
    bool onMediaPlayerVideoFrame(media::base::VideoFrame&, int) override { return true; }
    bool onRenderVideoFrame(const char*, uid_t uid, media::base::VideoFrame& frame) override {
        const std::uint32_t number = standin::camera_pattern_number(frame.yBuffer);
        const std::size_t size = static_cast<std::size_t>(frame.width) * frame.height * 4;
        std::vector<std::uint8_t> expected(size);
        standin::fill_camera_pattern(expected.data(), frame.width, frame.height,
                                     frame.type == media::base::VIDEO_PIXEL_RGBA, number);
        const bool pattern = frame.yStride == frame.width * 4 &&
                             std::memcmp(frame.yBuffer, expected.data(), size) == 0;
        print(fmt::format("frame {} {} {}", uid, number, pattern ? "pattern" : "other"));
        return false;
    }
    bool onTranscodedVideoFrame(media::base::VideoFrame&) override { return true; }
    media::base::VIDEO_PIXEL_FORMAT getVideoFormatPreference() override {
        return media::base::VIDEO_PIXEL_BGRA;
    }
    std::uint32_t getObservedFramePosition() override { return POSITION_PRE_RENDERER; }

  private:
    void print(const std::string& line) {
        std::lock_guard guard(lock_);
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    std::mutex lock_;
};

bool parse_uid(const char* text, uid_t& uid) {
    const char* end = text + std::strlen(text);
    const auto [at, failed] = std::from_chars(text, end, uid);
    return failed == std::errc{} && at == end;
}

}  // namespace

int main(int argc, char** argv) {
    const bool camera = argc == 4 && std::string(argv[3]) == "--camera";
    uid_t uid = 0;
    if ((argc != 3 && !camera) || !parse_uid(argv[2], uid)) {
        fmt::print(stderr, "usage: {} <channel> <uid> [--camera]\n", argv[0]);
        return 2;
    }
    EventPrinter printer;
    auto* engine = createVidozRtcEngine();
    rtc::RtcEngineContext context;
    context.appId = "channel-peer";
    context.eventHandler = &printer;
    util::AutoPtr<media::IMediaEngine> media_engine;
    if (engine->initialize(context) != 0 ||
        !media_engine.queryInterface(engine, VIDOZ_IID_MEDIA_ENGINE) ||
        media_engine->registerVideoFrameObserver(&printer) != 0) {
        fmt::print(stderr, "vidoz_channel_peer: the engine did not start\n");
        return 1;
    }
    if (camera) {
        rtc::CameraCapturerConfiguration config;
        config.format = {kCameraWidth, kCameraHeight, 15};
        engine->startCameraCapture(media::VIDEO_SOURCE_CAMERA_PRIMARY, config);
    }
    engine->joinChannel("peer-token", argv[1], uid, {});
    for (std::string line; std::getline(std::cin, line) && line != "exit";) {
    }
    engine->leaveChannel({});
    media_engine.reset();
    rtc::IRtcEngine::release(true);
    return 0;
}
