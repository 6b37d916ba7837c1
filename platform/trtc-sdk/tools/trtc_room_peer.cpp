// A cloud user in its own process, for tests of rooms shared between processes:
//   trtc_room_peer <room> <user> [--camera] [--watch]
// enters the room through the stand-in cloud and prints one line per event on stdout. With
// --camera its camera runs; with --watch it renders every remote video that becomes available
// and prints each frame's number and whether its pixels are the camera pattern. Lines on stdin
// drive it: "camera on", "camera off", "exit" (leaves the room); the end of stdin ends the
// sub-cloud and the program.

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "trtc_sdk/trtc_cloud.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"

namespace {

class EventPrinter final : public trtc::ITRTCCloudCallback, public trtc::ITRTCVideoRenderCallback {
  public:
    EventPrinter(trtc::ITRTCCloud* cloud, bool watch) : cloud_(cloud), watch_(watch) {}

    void onUserVideoAvailable(const char* user, bool available) override {
        // Printed once the view runs, so that a reader of the line knows frames are shown.
        if (available && watch_) {
            cloud_->setRemoteVideoRenderCallback(user, trtc::TRTCVideoPixelFormat_BGRA32,
                                                 trtc::TRTCVideoBufferType_Buffer, this);
            cloud_->startRemoteView(user, trtc::TRTCVideoStreamTypeBig, nullptr);
        }
        print(fmt::format("video {} {}", user, available ? 1 : 0));
    }
    void onFirstVideoFrame(const char* user, trtc::TRTCVideoStreamType, std::int32_t width,
                           std::int32_t height) override {
        print(fmt::format("first frame {} {}x{}", user, width, height));
    }
    void onRenderVideoFrame(const char* user, trtc::TRTCVideoStreamType,
                            trtc::TRTCVideoFrame* frame) override {
        const std::uint32_t number = trtc::standin::pattern_frame_number(frame->data);
        std::string expected(std::size_t{frame->width} * frame->height * 4, '\0');
        trtc::standin::fill_test_pattern(expected.data(), frame->width, frame->height, number);
        const bool pattern =
            frame->length == expected.size() && std::string(frame->data, frame->length) == expected;
        print(fmt::format("frame {} {} {}", user, number, pattern ? "pattern" : "other"));
    }
    void onError(std::int32_t code, const char* text) override {
        print(fmt::format("error {} {}", code, text));
    }
    void onEnterRoom(std::int64_t result) override {
        print(result > 0 ? "entered" : fmt::format("enter failed {}", result));
    }
    void onExitRoom(std::int32_t reason) override { print(fmt::format("exited {}", reason)); }
    void onRemoteUserEnterRoom(const char* user) override {
        print(fmt::format("remote enter {}", user));
    }
    void onRemoteUserLeaveRoom(const char* user, std::int32_t reason) override {
        print(fmt::format("remote leave {} {}", user, reason));
    }
    void onConnectionLost() override { print("connection lost"); }

  private:
    trtc::ITRTCCloud* const cloud_;
    const bool watch_;
    void print(const std::string& line) {
        std::lock_guard guard(lock_);
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    std::mutex lock_;
};

}  // namespace

int main(int argc, char** argv) {
    bool camera = false;
    bool watch = false;
    for (int at = 3; at < argc; ++at) {
        camera = camera || std::string(argv[at]) == "--camera";
        watch = watch || std::string(argv[at]) == "--watch";
    }
    if (argc < 3 || argc - 3 != int{camera} + int{watch}) {
        fmt::print(stderr, "usage: {} <room> <user> [--camera] [--watch]\n", argv[0]);
        return 2;
    }
    const std::string room = argv[1];
    const bool numeric = !room.empty() && room.size() < 10 &&
                         std::ranges::all_of(room, [](char c) { return c >= '0' && c <= '9'; });
    trtc::ITRTCCloud* cloud = trtc::getTRTCShareInstance()->createSubCloud();
    EventPrinter printer(cloud, watch);
    cloud->addCallback(&printer);
    trtc::TRTCParams params;
    params.sdkAppId = 1400000001;
    params.userId = argv[2];
    params.userSig = "peer-signature";
    params.roomId = numeric ? static_cast<std::uint32_t>(std::stoul(room)) : 0;
    params.strRoomId = numeric ? "" : room.c_str();
    if (camera) cloud->startLocalPreview(nullptr);
    cloud->enterRoom(params, trtc::TRTCAppSceneVideoCall);
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "exit") cloud->exitRoom();
        if (line == "camera on") cloud->startLocalPreview(nullptr);
        if (line == "camera off") cloud->stopLocalPreview();
    }
    trtc::getTRTCShareInstance()->destroySubCloud(cloud);
    return 0;
}
