// The live engine's Vidoz devices and class sounds through the real engine-host, staged with the
// real command hub and Vidoz adapter (and its engine stand-in, its devices from the setting of
// this test) in place of their fixtures. A Node `ws` client sends its table over the engine's
// hub; each answer, as protoc decodes it, and the engine's calls in the engine's own log file
// are read back in order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "live_engine_run.hpp"
#include "silent_wav.hpp"

namespace {

constexpr const char* kDevices =
    "video|Desk Camera|cam-desk;video|Room Camera|cam-room;"
    "playback|Desk Speaker|spk-desk;playback|Headphones|spk-head;"
    "recording|Desk Microphone|mic-desk;recording|Headset Microphone|mic-head;"
    "recording|Broken Microphone|";

// The client's answer to the case `name`: from its "=== name" line to the next case's.
std::string case_answer_of(const std::string& out, const std::string& name) {
    const std::string head = "=== " + name + "\n";
    const std::size_t at = out.find(head);
    if (at == std::string::npos) return "";
    const std::size_t from = at + head.size();
    return out.substr(from, out.find("=== ", from) - from);
}

struct SoundDeviceRun {
    live_engine_e2e::ClientRun run;
    std::string engine_log;
    std::string bell;
};

// Runs the client's table (`table` in LIVE_VIDOZ_TABLE) with the devices of this test, a 1.5 s
// bell and no reuse margin for shared sounds.
SoundDeviceRun run_table(const char* table) {
    SoundDeviceRun live;
    const auto stage =
        live_engine_e2e::live_stage({{"plugin-command-hub", COMMAND_HUB_PLUGIN},
                                     {"plugin-vidoz-adapter", VIDOZ_ADAPTER_PLUGIN}});
    // A third recording device whose id does not fit the SDK's 512-byte buffer.
    // NOLINTBEGIN(concurrency-mt-unsafe): set while no other thread of the test runs.
    setenv("VIDOZ_MEDIA_DEVICES", (kDevices + std::string(600, 'b')).c_str(), 1);
    setenv("VIDOZ_SHARED_SOUND_REUSE_MARGIN_MICRO_SEC", "0", 1);
    setenv("LIVE_VIDOZ_TABLE", table, 1);
    // NOLINTEND(concurrency-mt-unsafe)
    // Beside the host's root, which its run makes anew. Long enough to be still playing when
    // the next round trip through the hub asks about it on a loaded machine.
    live.bell = (stage->root().parent_path() / "bell.wav").string();
    EXPECT_TRUE(wav_tracks::test::write_silent_wav(live.bell, 1500));
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set while no other thread of the test runs.
    setenv("LIVE_VIDOZ_BELL", live.bell.c_str(), 1);
    live.run = live_engine_e2e::run_with_client(*stage, "vidoz_sound_device_client.js");
    live.engine_log = live_engine_e2e::files_below(*stage, "vidoz-live.log");
    for (const char* setting :
         {"VIDOZ_MEDIA_DEVICES", "VIDOZ_SHARED_SOUND_REUSE_MARGIN_MICRO_SEC", "LIVE_VIDOZ_TABLE",
          "LIVE_VIDOZ_BELL", "VIDEO_CAPTURE_AUTHORIZATION_STATUS"})
        // NOLINTNEXTLINE(concurrency-mt-unsafe): set while no other thread of the test runs.
        unsetenv(setting);
    return live;
}

struct LiveCase {
    std::string name;
    std::string answer;
    std::string call;  // empty: none
};

void expect_cases(const SoundDeviceRun& live, const std::vector<LiveCase>& cases) {
    ASSERT_FALSE(live.run.host.timed_out) << live.run.host.out;
    ASSERT_FALSE(live.engine_log.empty()) << live.run.host.out << live.run.client;
    std::size_t from = 0;  // each call comes after the one before it
    for (const LiveCase& c : cases) {
        const std::string answer = case_answer_of(live.run.client, c.name);
        EXPECT_NE(answer.find(c.answer), std::string::npos) << c.name << "\n" << live.run.client;
        if (c.call.empty()) continue;
        const std::size_t at = live.engine_log.find(c.call, from);
        EXPECT_NE(at, std::string::npos) << c.name << ": " << c.call << "\n" << live.engine_log;
        if (at != std::string::npos) from = at;
    }
}

TEST(LiveVidozSoundsAndDevices, ListsChoicesAndSharedClassSoundsReachTheEngine) {
    const SoundDeviceRun live = run_table("all");
    const std::string& bell = live.bell;
    expect_cases(
        live,
        {
            {"alloc", "success_vidoz_13_response", ""},
            {"cameras", "device_id: \"cam-room\"", "enumerateDevices video -> 0"},
            {"players", "default_device_element_field_data {", "enumerateDevices playback -> 0"},
            {"recorders", "debug_message: \"getDevice audio_record_collection err: -2\"",
             "enumerateDevices recording -> 0"},
            {"choose player", "success_vidoz_31_response", "setDevice playback id=spk-head -> 0"},
            {"current player", "audio_play_device_id: \"spk-head\"", "getDevice playback -> 0"},
            {"player volume", "get_play_back_device_volume_result_data: 255",
             "getPlaybackDeviceVolume -> 0"},
            {"preload 5", "result: 0", "preloadEffect soundId=5 filePath=" + bell},
            {"play 5", "result: 0", "playEffect soundId=5 filePath=" + bell},
            {"preload 7 while 5 plays", "result: 0", "preloadEffect soundId=7 filePath=" + bell},
            {"5 finished", "debug_message: \"getEffectCurrentPosition err: -3\"",
             "effect finished soundId=5"},
            {"play 7 after 5", "result: 0", "playEffect soundId=5 filePath=" + bell},
            {"stop 5", "result: 0", "stopEffect soundId=5"},
            {"play 5 stopped", "debug_message: \"class sound ident already stopped, ident: 5\"",
             ""},
            {"mixing", "success_vidoz_35_response",
             "startAudioMixing filePath=" + bell + " loopback=false cycle=1 startPos=0 -> 0"},
            {"free", "success_vidoz_38_response", ""},
        });
    // The recorders' failure lists no device, and the stopped sound made no SDK call.
    EXPECT_EQ(case_answer_of(live.run.client, "recorders").find("device_list {"),
              std::string::npos);
    EXPECT_EQ(live.engine_log.find("playEffect soundId=5", live.engine_log.find("stopEffect")),
              std::string::npos)
        << live.engine_log;
}

TEST(LiveVidozSoundsAndDevices, WithoutCameraAccessTheVideoManagerIsNotTouched) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set while no other thread of the test runs.
    setenv("VIDEO_CAPTURE_AUTHORIZATION_STATUS", "denied", 1);
    const SoundDeviceRun live = run_table("camera-denied");
    const std::string denied =
        "debug_message: \"plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access: false\"";
    expect_cases(live, {
                           {"cameras", denied, ""},
                           {"current camera", denied, ""},
                           {"players", "device_name: \"Headphones\"", "enumerateDevices playback"},
                       });
    EXPECT_EQ(live.engine_log.find("queryInterface iid=2"), std::string::npos) << live.engine_log;
    // No call of the video manager (the log's own path may hold any word, so the calls are named).
    for (const char* call : {"enumerateDevices video", "setDevice video", "getDevice video"})
        EXPECT_EQ(live.engine_log.find(call), std::string::npos) << call << "\n" << live.engine_log;
}

}  // namespace
