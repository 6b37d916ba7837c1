// The Tencent adapter's media, room, screen, music, stream, recording and watermark commands
// through the real engine-host: one Node `ws` client sends a table of them to one instance over the
// engine's hub. Each answer as protoc decodes it, the cloud stand-in's calls with the converted
// values in its log file in the order sent, and what the host's logs hold of the two room entries:
// the signed one never shows its signature; the unsigned one says so and enters with what the
// signature entry makes (the stage's canvas fixture makes none). The watermark's picture comes from
// the client's own HTTP server, fetched by engine-host once for two identical requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live_engine_run.hpp"

namespace {

constexpr live_engine_e2e::CommandCase kMediaCases[] = {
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
    // The picture is fetched once from the client's server, stored and shown from the cache.
    {"watermark", nullptr, "setWaterMark stream: 2, source: "},
    {"watermark again", nullptr, "type: 0, image: 64x32, x 0.5, y 0.25, ratio 0.5, preview 1"},
    {"watermark page", "[s-BIE]UnknownFormat[e-BIE]", nullptr},
    {"watermark remove", nullptr, "setWaterMark stream: 2, removed"},
};

TEST(LiveTencent, MediaRoomAndRecordingCommandsCallTheCloudWithConvertedValues) {
    const auto stage = live_engine_e2e::live_stage(
        {{"plugin-command-hub", COMMAND_HUB_PLUGIN}, {"plugin-trtc-adapter", TRTC_ADAPTER_PLUGIN}});
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "tencent_media_client.js");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    const std::string cloud_log = live_engine_e2e::files_below(*stage, "trtc-sdk.log");
    ASSERT_FALSE(cloud_log.empty()) << run.host.out << run.client;
    live_engine_e2e::expect_answers_and_calls(kMediaCases, run.client, cloud_log);
    EXPECT_EQ(live_engine_e2e::answer_of(run.client, "watermark gets"), "/mark.png\n/missing\n")
        << run.client;
    // Both additions show the one cached file.
    std::vector<std::string> marks;
    for (std::size_t at = cloud_log.find("setWaterMark stream: 2, source: ");
         at != std::string::npos; at = cloud_log.find("setWaterMark stream: 2, source: ", at + 1))
        marks.push_back(cloud_log.substr(at, cloud_log.find('\n', at) - at));
    ASSERT_EQ(marks.size(), 2u) << cloud_log;
    EXPECT_EQ(marks[0], marks[1]);
    EXPECT_NE(marks[0].find("/cached-data/image-class/"), std::string::npos) << marks[0];
    // A stopped class sound is not played again.
    EXPECT_EQ(cloud_log.find("startPlayMusic id: 8"), std::string::npos) << cloud_log;
    const std::string everything = live_engine_e2e::files_below(*stage);
    EXPECT_NE(everything.find("user signature empty: unsigned-user"), std::string::npos);
    EXPECT_EQ(everything.find("secret-signature-of-the-class"), std::string::npos);
}

}  // namespace
