// A cloud user in its own process, for tests of rooms shared between processes:
//   trtc_room_peer <room> <user>
// enters the room through the stand-in cloud and prints one line per event on stdout. Lines on
// stdin drive it: "exit" leaves the room; the end of stdin ends the sub-cloud and the program.

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "trtc_sdk/trtc_cloud.hpp"

namespace {

class EventPrinter final : public trtc::ITRTCCloudCallback {
  public:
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
    void print(const std::string& line) {
        std::lock_guard guard(lock_);
        std::fputs((line + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    std::mutex lock_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fmt::print(stderr, "usage: {} <room> <user>\n", argv[0]);
        return 2;
    }
    const std::string room = argv[1];
    const bool numeric = !room.empty() && room.size() < 10 &&
                         std::ranges::all_of(room, [](char c) { return c >= '0' && c <= '9'; });
    trtc::ITRTCCloud* cloud = trtc::getTRTCShareInstance()->createSubCloud();
    EventPrinter printer;
    cloud->addCallback(&printer);
    trtc::TRTCParams params;
    params.sdkAppId = 1400000001;
    params.userId = argv[2];
    params.userSig = "peer-signature";
    params.roomId = numeric ? static_cast<std::uint32_t>(std::stoul(room)) : 0;
    params.strRoomId = numeric ? "" : room.c_str();
    cloud->enterRoom(params, trtc::TRTCAppSceneVideoCall);
    for (std::string line; std::getline(std::cin, line);)
        if (line == "exit") cloud->exitRoom();
    trtc::getTRTCShareInstance()->destroySubCloud(cloud);
    return 0;
}
