// The live engine's Vidoz commands through the real engine-host: staged beside the fixture
// plug-ins with the real command hub and Vidoz adapter (and its engine stand-in) in place of
// theirs. One Node `ws` client sends a table of Vidoz commands over the engine's hub, in order:
// an engine made with an 8192 KB log and refused a second time, then every engine command on its
// handle (a custom capture left running), its release twice and a capture command after it. Each
// answer, as protoc decodes it, and the engine's call with its converted arguments in the
// engine's own log file, as the host's process wrote it; no log of the run holds a token's value.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "line_process.hpp"
#include "live_engine_run.hpp"

namespace {

struct LiveRun {
    live_engine_e2e::ClientRun run;
    std::string engine_log;
    std::string files;  // every file below the stage's root
};

LiveRun run_vidoz_table() {
    LiveRun live;
    const auto stage =
        live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                     {"plugin-vidoz-adapter", VIDOZ_ADAPTER_PLUGIN}});
    live.run = live_engine_e2e::run_with_client(*stage, "vidoz_engine_client.js");
    live.engine_log = live_engine_e2e::files_below(*stage, "vidoz-live.log");
    live.files = live_engine_e2e::files_below(*stage);
    return live;
}

// Each case of the client's table: what its answer holds and the engine's call it makes, if any.
constexpr live_engine_e2e::CommandCase kCases[] = {
    {"alloc 8192", "version_string: \"4.3.2.standin\"",
     "/extern-live-custom-vidoz/vidoz-live.log logSizeKB=8192 logLevel=1 handler=event_handler_ex "
     "-> 0"},
    {"alloc default", "vidoz_error_code: -5",
     "/extern-live-custom-vidoz/vidoz-live.log logSizeKB=4096 logLevel=1 handler=event_handler_ex "
     "-> -5"},
    {"version", "success_vidoz_10_response {\n        proto_build_info", nullptr},
    {"debug", "debug_message: \"reply from c++: ping\"", nullptr},
    {"role", "success_vidoz_14_response", "setClientRole 1 -> 0"},
    {"join", "success_vidoz_17_response",
     "joinChannel token=<set> channel=room uid=7 options={publishCameraTrack=true, "
     "token=<set>} -> 0"},
    {"join ex", "success_vidoz_17_response",
     "joinChannelEx token=<set> connection={channel=side, uid=9} options={} handler=engine -> 0"},
    {"update", "success_vidoz_21_response",
     "updateChannelMediaOptions options={publishMicrophoneTrack=true} -> 0"},
    {"leave ex", "success_vidoz_22_response",
     "leaveChannelEx connection={channel=side, uid=9} -> 0"},
    {"video", "success_vidoz_15_response", "enableVideo -> 0"},
    {"audio", "success_vidoz_16_response", "muteLocalAudioStream true -> 0"},
    {"camera", "success_vidoz_20_response",
     "startCameraCapture source=0 device=standin-camera-a format=320x240@15 -> 0"},
    {"camera stop", "success_vidoz_24_response", "stopCameraCapture source=0 -> 0"},
    {"screen sources", "success_vidoz_18_response",
     "getScreenCaptureSources thumb=32x18 icon=16x16 screens=true -> 0"},
    {"screen", "success_vidoz_19_response",
     "startScreenCaptureByDisplayId display=1 region=0,0 0x0 params={1280x720@15 bitrate=0 "
     "mouse=true focus=false exclude=[]} -> 0"},
    {"screen stop", "success_vidoz_23_response", "stopScreenCapture source=2 -> 0"},
    {"loopback", "success_vidoz_26_response",
     "enableLoopbackRecording true device=Stand-in Speaker -> 0"},
    {"loopback unknown device", "debug_message: \"enableLoopbackRecording err: -2\"",
     "enableLoopbackRecording true device=nowhere -> -2"},
    {"volume reports", "success_vidoz_28_response",
     "enableAudioVolumeIndication interval=200 smooth=3 vad=false -> 0"},
    {"mute remote", "success_vidoz_29_response", "muteRemoteAudioStream uid=11 true -> 0"},
    {"parameters", "success_vidoz_34_response", R"(setParameters {"che.video.fps":15} -> 0)"},
    {"encoder", "success_vidoz_36_response",
     "setVideoEncoderConfiguration codec=2 dimensions=640x360 frameRate=15 bitrate=800 "
     "minBitrate=200 orientationMode=0 degradation=0 mirror=2 "},
    {"orientation", "success_vidoz_37_response",
     "setCameraDeviceOrientation source=0 orientation=90 -> 0"},
    {"camera config", "success_vidoz_44_response",
     "setCameraCapturerConfiguration device=standin-camera-b format=640x480@30 "
     "followEncodeDimensionRatio=false -> 0"},
    {"watermark ratio", "success_vidoz_39_response",
     ".png options={visibleInPreview=true landscape=0,0 0x0 portrait=0,0 0x0 ratio=0.5,0.25,0.2 "
     "mode=1} -> 0"},
    {"watermark position", "success_vidoz_39_response",
     ".png options={visibleInPreview=true landscape=1,2 30x40 portrait=3,4 50x60 ratio=0,0,0 "
     "mode=0} -> 0"},
    {"watermark page", "plugin_g_vidoz_adapter_60_0_image_disk_path_from_request err: ", nullptr},
    {"watermark clear", "success_vidoz_39_response", "clearVideoWatermarks -> 0"},
    {"watermark clear left channel", "debug_message: \"clearVideoWatermarkEx err: -",
     "clearVideoWatermarkEx connection={channel=side, uid=9} -> -"},
    {"sdk build", "vidoz_build_number: 1203", nullptr},
    {"dual stream mode 7", "success_vidoz_43_response",
     "setDualStreamMode mode=-1 config=0x0 kBitrate=0 framerate=0 -> 0"},
    {"custom track", "video_track_id: 1", "createCustomVideoTrack -> 1"},
    {"custom capture", "success_vidoz_47_response", nullptr},
    {"custom capture again", "success_vidoz_47_response", nullptr},
    {"custom capture stop", "success_vidoz_47_response", nullptr},
    {"custom track destroy", "success_vidoz_46_response", "destroyCustomVideoTrack 1 -> 0"},
    {"custom capture at release", "success_vidoz_47_response", nullptr},
    {"free", "success_vidoz_38_response", "IRtcEngine::release sync=true"},
    {"free again", "debug_message: \"vidoz_live_engine_ex pointer null\"", nullptr},
    {"custom capture released", "debug_message: \"engine or media_engine null, ptr:0x", nullptr},
};

TEST(LiveVidoz, EachCommandReachesTheEngineWithItsConvertedArgumentsInOrder) {
    const LiveRun live = run_vidoz_table();
    ASSERT_FALSE(live.run.host.timed_out) << live.run.host.out;
    ASSERT_FALSE(live.engine_log.empty()) << live.run.host.out;
    live_engine_e2e::expect_answers_and_calls(kCases, live.run.client, live.engine_log);
    // The watermark is the picture made a cached PNG file by export 60_0.
    EXPECT_NE(live.engine_log.find("addVideoWatermark url=/"), std::string::npos);
    EXPECT_NE(live.engine_log.find("/cached-data/image-class/"), std::string::npos)
        << live.engine_log;
    // No log of the run holds a token's value: the host's output, the client's answers, the
    // engine's log and every other file the run wrote.
    for (const std::string& text :
         {live.run.host.out, live.run.client, live.engine_log, live.files}) {
        EXPECT_EQ(text.find("secret-e2e"), std::string::npos) << text;
    }
    EXPECT_NE(live.run.host.out.find("command case: 17"), std::string::npos) << live.run.host.out;
    // The second start of a custom capture starts nothing; the release ended the one left running
    // before it answered.
    const std::string& host = live.run.host.out;
    EXPECT_NE(host.find("[fn:c_47_custom_video_capture]already started, track_id:1"),
              std::string::npos)
        << host;
    const std::size_t exit_2 = host.find("[fn:c_47_custom_video_capture]thread exit, track_id:2");
    EXPECT_NE(exit_2, std::string::npos) << host;
    const std::size_t released = host.find("SuccessVidoz38Response");
    ASSERT_NE(released, std::string::npos) << host;
    EXPECT_LT(exit_2, released) << host;
}

// The Vidoz channel events at the page: the engine (client type 0) sends each as a render command
// to the page (client type 1), which here is the interface's own client: joining channel class-7
// gives command 13, and a stand-in engine user of another process joining and leaving the
// channel through the channel service gives 15 and 16 (a quit), each naming the channel as the
// connection the engine reported it with.
TEST(LiveVidoz, ChannelUsersOfAnotherProcessReachThePageAsRenderCommands) {
    test_support::ScratchDirectory scratch;
    const std::string channels = scratch / "channels";
    test_support::LineProcess service({VIDOZ_CHANNEL_SERVICE_PROGRAM, channels});
    ASSERT_FALSE(service.wait_line("listening ").empty());
    // NOLINTBEGIN(concurrency-mt-unsafe): set while no other thread of the test runs.
    setenv("VIDOZ_CHANNEL_SERVICE_DIR", channels.c_str(), 1);
    setenv("VIDOZ_CHANNEL_PEER", VIDOZ_CHANNEL_PEER_PROGRAM, 1);
    // NOLINTEND(concurrency-mt-unsafe)
    const auto stage =
        live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                     {"plugin-vidoz-adapter", VIDOZ_ADAPTER_PLUGIN}});
    const live_engine_e2e::ClientRun run =
        live_engine_e2e::run_with_client(*stage, "vidoz_render_events_client.js");
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set while no other thread of the test runs.
    unsetenv("VIDOZ_CHANNEL_SERVICE_DIR");
    ASSERT_FALSE(run.host.timed_out) << run.host.out;
    for (const char* line : {"=== render 13 class-7 1 plain - ", "=== render 15 2 class-7 1\n",
                             "=== render 16 2 reason 1 class-7 1\n"}) {
        EXPECT_NE(run.client.find(line), std::string::npos) << line << run.client;
    }
    const std::string logs = run.host.out + live_engine_e2e::files_below(*stage);
    EXPECT_NE(logs.find("VidozRtcEventHandler onUserJoined with connection: remoteUid: 2"),
              std::string::npos)
        << logs;
    EXPECT_NE(logs.find("onUserJoined channel=class-7 uid=2"), std::string::npos) << logs;
    EXPECT_EQ(live_engine_e2e::record_rank(
                  logs, "send to_render_request from c++:", "ROnUserJoinedChannel15Request"),
              "INFO")
        << logs;
}

}  // namespace
