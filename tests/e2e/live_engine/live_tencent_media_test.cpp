// The Tencent adapter's media, room, screen, music, stream and recording commands through the real
// engine-host: one Node `ws` client sends a table of them to one instance over the engine's hub.
// Each answer as protoc decodes it, the cloud stand-in's calls with the converted values in its
// log file in the order sent, and what the host's logs hold of the two room entries: the signed
// one never shows its signature; the unsigned one says so and enters with what the signature
// entry makes (the stage's canvas fixture makes none).

#include <gtest/gtest.h>

#include <string>

#include "live_engine_run.hpp"

namespace {

constexpr live_engine_e2e::CommandCase kCases[] = {
    {"encoder", nullptr, "setVideoEncoderParam resolution 114, resMode 0, fps 15, bitrate 4096"},
    {"remote render", nullptr,
     "setRemoteRenderParams student stream: 0, rotation: 0, fillMode: 1, mirrorType: 2"},
    // A oneof that the bytes leave out decodes as its first member, the empty command: the
    // engine passes the request on re-encoded, so it reaches the adapter as that command.
    {"request unset",
     "failed_tencent_live_10_response {\n        debug_message: "
     "\"kEmptyCommandEitherFieldData err\"",
     nullptr},
    {"video unset", "kEmptyCommandEitherFieldData error", nullptr},
    {"audio empty", "kEmptyCommandEitherFieldData err\"", nullptr},
    {"audio quality", nullptr, "startLocalAudio quality: 1"},
    {"mute remote", nullptr, "muteRemoteVideoStream student stream: 0, mute: 1"},
    {"unknown index", "plugin_g_trtc_adapter_20_2_manager_get_instance err: -1", nullptr},
    {"enter signed", nullptr, "userId: signed-user, room: #41, role: 20, scene: 0, userSig"},
    {"leave signed", nullptr, "exitRoom"},
    {"enter unsigned", nullptr, "userId: unsigned-user, room: #41, role: 20, scene: 0, no userSig"},
    {"screen", nullptr, "startScreenCapture source: 0, streamType: 2, encParam: resolution 114"},
    {"leave", nullptr, "exitRoom"},
    {"music stop", nullptr, "stopPlayMusic id: 8"},
    {"music start stopped", "class sound ident already stopped, ident: 8", nullptr},
    {"music start", nullptr, "startPlayMusic id: 9"},
    {"small stream", nullptr, "enableSmallVideoStream enable: 1, resolution 114"},
    {"record short", nullptr, "content: 0, maxDurationPerFile: 1"},
    {"record stop", nullptr, "stopAudioRecording"},
    {"record long", nullptr, "content: 2, maxDurationPerFile: 500"},
};

TEST(LiveTencent, MediaRoomAndRecordingCommandsCallTheCloudWithConvertedValues) {
    const auto stage = live_engine_e2e::live_stage(
        {{"plugin-command-hub", COMMAND_HUB_PLUGIN}, {"plugin-trtc-adapter", TRTC_ADAPTER_PLUGIN}});
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "tencent_media_client.js");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    const std::string cloud_log = live_engine_e2e::files_below(*stage, "trtc-sdk.log");
    ASSERT_FALSE(cloud_log.empty()) << run.host.out << run.client;
    live_engine_e2e::expect_answers_and_calls(kCases, run.client, cloud_log);
    // A stopped class sound is not played again.
    EXPECT_EQ(cloud_log.find("startPlayMusic id: 8"), std::string::npos) << cloud_log;
    const std::string everything = live_engine_e2e::files_below(*stage);
    EXPECT_NE(everything.find("user signature empty: unsigned-user"), std::string::npos);
    EXPECT_EQ(everything.find("secret-signature-of-the-class"), std::string::npos);
}

}  // namespace
