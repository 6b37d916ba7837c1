// A host beside copies of the Tencent adapter and the real command hub, reaching both through
// their proxy stubs as engine-host does, with the stand-in cloud in this process. It starts the
// live engine (the hub prints its launch answer), makes an engine root with one instance
// (printing "engine <pointer>"), then reads names from standard input: "fire <event>" makes the
// cloud report that event to each instance (through the stand-in's probe) and prints
// "fired <event>"; "expand" gives the root one more instance and prints "expanded"; "exit" ends
// it. The page (trtc_render_page.js) decodes what it receives.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/command_to_tencent_live_client.msg.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace effect_playing_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_23_effect_playing::
        to_tencent_live23_effect_playing_request::effect_playing_either_data;
namespace instance_expand_either_data_request = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_25_instance_expand::
        to_tencent_live25_instance_expand_request::instance_expand_either_data_request;
namespace to_tencent_live_response_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::command_to_tencent_live_client::
        command_to_tencent_live_client_response::to_tencent_live_response_either_data;
namespace to_tencent_live_response_either_state_data_26 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_26_alloc_tencent_live_engine::
        to_tencent_live26_alloc_tencent_live_engine_response::
            to_tencent_live_response_either_state_data_26;

namespace {

namespace client = ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client;
using Request = client::command_to_tencent_live_client::CommandToTencentLiveClientRequest;
using Response = client::command_to_tencent_live_client::CommandToTencentLiveClientResponse;

// Writes past stdio straight to the descriptor, with the newline already in the string, so a
// reader on a pipe gets the answer at once and none of it sits in a buffer when main leaves
// through _exit.
void print_line(const std::string& text) {
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

// Reply callback for the plug-in entries: ctx must point to a std::vector of bytes. assign copies
// the reply, so data need only live during the call, and it replaces what an earlier reply left
// there. The 0 tells the caller that the reply was taken.
std::int32_t keep_bytes(void* ctx, const std::uint8_t* data, std::size_t length) {
    static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + length);
    return 0;
}

// The answer to command Command (its field number in the request).
template <std::uint32_t Command, class Value>
Response command(Value value) {
    using Alt = vudo_google_proto::OneofAlternativeOfNumber<
        Command, std::remove_cvref_t<decltype(*Request{}.to_tencent_live_request_either_data)>>;
    // Alt is found at compile time from the field number, so command<25> and command<26> fill
    // different alternatives of the same request. Value has to be assignable to that alternative's
    // value.
    Request request;
    // emplace selects the alternative and returns the variant it now holds, so std::get<Alt> on
    // that result cannot meet another alternative.
    std::get<Alt>(request.to_tencent_live_request_either_data.emplace(Alt{})).value =
        std::move(value);
    // The bytes stay in a named local because the entry takes a bare pointer and length, which
    // must remain valid for the whole call.
    const std::vector<std::uint8_t> bytes = request.encode_to_vec();
    std::vector<std::uint8_t> answer;
    // The answer is read as soon as this returns, so the callback has to run inside the call. The
    // entry's own return code is not looked at: what the caller learns comes from the decoded
    // answer alone.
    plugin_r_trtc_adapter_10_0_process_to_live_tencent_client_request(bytes.data(), bytes.size(),
                                                                      &answer, &keep_bytes);
    // Bytes that do not decode give a default Response with no alternative set, so a caller that
    // needs a result has to look into the Response for it.
    auto decoded = Response::decode(answer);
    return decoded ? *decoded : Response{};
}

// Command 25: one more instance of the root.
void expand_engine(std::uint64_t engine) {
    // Called once by make_engine for the first instance and again for each "expand" line. The
    // pointer must be the one command 26 returned.
    client::to_tencent_live_25_instance_expand::ToTencentLive25InstanceExpandRequest expand;
    expand.engine_pointer = engine;
    // The alternative is chosen by position here and fetched by type below. The two must name the
    // same alternative, or std::get throws; reordering the alternatives in the message would break
    // this pair.
    expand.instance_expand_either_data_request.emplace(std::in_place_index<1>);
    // expand_size is how many instances this request adds, not the total wanted: make_engine's
    // call and two "expand" lines ask for three in all, one at a time.
    std::get<instance_expand_either_data_request::InstanceExpandRequest10Data>(
        *expand.instance_expand_either_data_request)
        .value.expand_size = 1;
    // The answer is dropped, so the "expanded" line that serve prints means that the command has
    // returned and says nothing of its outcome.
    command<25>(expand);
}

// Command 26 makes the root; command 25 gives it instance 0; command 23 sets the instance's play
// observer of music 7.
std::uint64_t make_engine() {
    // Command 26 has to come first, since the other two commands carry the pointer it returns. It
    // needs no settings here, so its request is sent with default fields.
    const Response made = command<26>(client::to_tencent_live_26_alloc_tencent_live_engine::
                                          ToTencentLive26AllocTencentLiveEngineRequest{});
    // A reference into made, which therefore has to stay a named local until the pointer has been
    // read out of it.
    const auto& state =
        std::get<to_tencent_live_response_either_data::AAllocTencentLiveEngine26Response>(
            *made.to_tencent_live_response_either_data)
            .value.to_tencent_live_response_either_state_data_26;
    // If the state holds another alternative than success, std::get throws; nothing here catches
    // it, so the process ends before the "engine" line is printed.
    const std::uint64_t engine =
        std::get<to_tencent_live_response_either_state_data_26::SuccessTencentLive26Response>(
            *state)
            .value.engine_pointer;
    // Gives the root its first instance before the observer request is sent, because command 23
    // addresses an instance and a fresh root has none.
    expand_engine(engine);
    client::to_tencent_live_23_effect_playing::ToTencentLive23EffectPlayingRequest observe;
    // This request nests the pointer in engine_pointer_info, while the expand request holds it
    // directly.
    observe.engine_pointer_info.engine_pointer = engine;
    observe.effect_playing_either_data.emplace(std::in_place_index<1>);
    // The music id must stay equal to the 7 that the "music" events hand to the probe, since they
    // are reported for that id. As in expand_engine, the index above and the type here must name
    // the same alternative.
    std::get<effect_playing_either_data::MusicObserverField10Data>(
        *observe.effect_playing_either_data)
        .value.music_id = 7;
    command<23>(observe);
    return engine;
}

using trtc::ITRTCCloudCallback;

// Shared by the events that go to the room callback; the music and preload events call the probe
// themselves. The report can run once for each instance, so it must build its data afresh inside
// the lambda and not use it up.
void room(std::function<void(ITRTCCloudCallback&)> report) {
    trtc::standin::report_room_event(std::move(report));
}

// Maps the text after "fire " to the call that makes the cloud report it. The table is built on
// the first call and held by a pointer that is never deleted, so no destructor takes it down while
// other threads still run. A new event needs one entry here and its expected result in the page.
const std::map<std::string, std::function<void()>>& events() {
    static const auto* table = new std::map<std::string, std::function<void()>>{
        {"error known", [] { room([](auto& c) { c.onError(-1302, "mic failed"); }); }},
        {"error unknown", [] { room([](auto& c) { c.onError(-9999, "odd"); }); }},
        {"warning unknown", [] { room([](auto& c) { c.onWarning(1, "only in proto"); }); }},
        {"warning known", [] { room([](auto& c) { c.onWarning(1103, "encoder"); }); }},
        {"enter", [] { room([](auto& c) { c.onEnterRoom(1200); }); }},
        {"enter failed", [] { room([](auto& c) { c.onEnterRoom(-3301); }); }},
        {"enter zero", [] { room([](auto& c) { c.onEnterRoom(0); }); }},
        {"exit", [] { room([](auto& c) { c.onExitRoom(2); }); }},
        {"switch role", [] { room([](auto& c) { c.onSwitchRole(0, "ignored"); }); }},
        {"switch room", [] { room([](auto& c) { c.onSwitchRoom(-3340, "refused"); }); }},
        {"user enter", [] { room([](auto& c) { c.onRemoteUserEnterRoom("peer-a"); }); }},
        {"user leave", [] { room([](auto& c) { c.onRemoteUserLeaveRoom("peer-a", 2); }); }},
        {"video available", [] { room([](auto& c) { c.onUserVideoAvailable("peer-b", true); }); }},
        {"sub stream", [] { room([](auto& c) { c.onUserSubStreamAvailable("peer-b", false); }); }},
        {"audio available", [] { room([](auto& c) { c.onUserAudioAvailable("peer-b", true); }); }},
        {"first video",
         [] {
             room([](auto& c) {
                 c.onFirstVideoFrame("peer-c", trtc::TRTCVideoStreamTypeSub, 640, 360);
             });
         }},
        {"first video odd stream",
         [] {
             room([](auto& c) {
                 // The cast sends a bare 3 where the neighbouring event uses a named stream type,
                 // so the page can show how a number arrives that was not written as an
                 // enumerator.
                 c.onFirstVideoFrame("peer-c", static_cast<trtc::TRTCVideoStreamType>(3), 1, 2);
             });
         }},
        {"first audio", [] { room([](auto& c) { c.onFirstAudioFrame("peer-c"); }); }},
        {"local first video",
         [] {
             room([](auto& c) {
                 // A negative stream type, which shows whether the sign survives the way to the
                 // page.
                 c.onSendFirstLocalVideoFrame(static_cast<trtc::TRTCVideoStreamType>(-1));
             });
         }},
        {"video status",
         [] {
             room([](auto& c) {
                 c.onRemoteVideoStatusUpdated(
                     "peer-d", trtc::TRTCVideoStreamTypeSmall, trtc::TRTCAVStatusLoading,
                     static_cast<trtc::TRTCAVStatusChangeReason>(7), nullptr);
             });
         }},
        {"audio status",
         [] {
             room([](auto& c) {
                 // Here the status is the cast number and the reason is a named one, the reverse
                 // of "video status" above, so each of the two fields is tried once with a bare
                 // number.
                 c.onRemoteAudioStatusUpdated("peer-d", static_cast<trtc::TRTCAVStatusType>(-2),
                                              trtc::TRTCAVStatusChangeReasonRemoteStopped, nullptr);
             });
         }},
        {"video size",
         [] {
             room([](auto& c) {
                 c.onUserVideoSizeChanged("peer-d", trtc::TRTCVideoStreamTypeBig, 1280, 720);
             });
         }},
        {"quality",
         [] {
             room([](auto& c) {
                 // The array lives on the lambda's stack, so the adapter has to take what it needs
                 // before onNetworkQuality returns. The count passed below must match its length,
                 // 3.
                 trtc::TRTCQualityInfo remote[3] = {{"peer-e", trtc::TRTCQuality_Good},
                                                    {"peer-f", trtc::TRTCQuality_Bad},
                                                    {"peer-g", trtc::TRTCQuality_Down}};
                 c.onNetworkQuality({"", trtc::TRTCQuality_Excellent}, remote, 3);
             });
         }},
        {"quality alone",
         [] {
             room([](auto& c) {
                 // The case without remote users: a null array with count 0, so the array must not
                 // be read. The local quality is a bare 9 and not a named grade.
                 c.onNetworkQuality({"me", static_cast<trtc::TRTCQuality>(9)}, nullptr, 0);
             });
         }},
        {"statistics",
         [] {
             room([](auto& c) {
                 // Filled by position, so the values must follow the order in which the struct
                 // declares its members.
                 trtc::TRTCLocalStatistics local{
                     320, 180, 15, 400, 48000, 64, trtc::TRTCVideoStreamTypeSub, 1};
                 // The braces zero the struct first, so a member not set below reaches the adapter
                 // as 0 and not as stack garbage. From audioPacketLoss to finalLoss every number
                 // differs, so two swapped fields would show at the page.
                 trtc::TRTCRemoteStatistics remote{};
                 remote.userId = "peer-h";
                 remote.audioPacketLoss = 1;
                 remote.videoPacketLoss = 2;
                 remote.width = 640;
                 remote.height = 480;
                 remote.frameRate = 30;
                 remote.videoBitrate = 900;
                 remote.audioSampleRate = 44100;
                 remote.audioBitrate = 32;
                 remote.jitterBufferDelay = 40;
                 remote.point2PointDelay = 80;
                 remote.audioTotalBlockTime = 5;
                 remote.audioBlockRate = 6;
                 remote.videoTotalBlockTime = 7;
                 remote.videoBlockRate = 8;
                 remote.finalLoss = 9;
                 remote.streamType = static_cast<trtc::TRTCVideoStreamType>(5);
                 trtc::TRTCStatistics statistics{};
                 statistics.appCpu = 11;
                 statistics.systemCpu = 22;
                 statistics.upLoss = 3;
                 statistics.downLoss = 4;
                 statistics.rtt = 55;
                 statistics.gatewayRtt = 66;
                 // 4294967296 + 7 = 4294967303, which does not fit in 32 bits: a conversion that
                 // narrowed it on the way would deliver 7.
                 statistics.sentBytes = (std::uint64_t{1} << 32) + 7;
                 statistics.receivedBytes = 123456;
                 // The statistics hold only pointers to local and remote, each paired with a size
                 // of 1. Both objects must outlive onStatistics, which is why all of them are
                 // built inside this lambda.
                 statistics.localStatisticsArray = &local;
                 statistics.localStatisticsArraySize = 1;
                 statistics.remoteStatisticsArray = &remote;
                 statistics.remoteStatisticsArraySize = 1;
                 c.onStatistics(statistics);
             });
         }},
        {"speed test",
         [] {
             room([](auto& c) {
                 // Also filled by position. 0.5 and 0.25 are exact in binary, so they can be
                 // compared for equality even after a change from float to double.
                 c.onSpeedTestResult({true, "fine", "10.0.0.1", trtc::TRTCQuality_Poor, 0.5F, 0.25F,
                                      31, 2000, 3000});
             });
         }},
        {"connection lost", [] { room([](auto& c) { c.onConnectionLost(); }); }},
        {"reconnect", [] { room([](auto& c) { c.onTryToReconnect(); }); }},
        {"recovery", [] { room([](auto& c) { c.onConnectionRecovery(); }); }},
        {"camera ready", [] { room([](auto& c) { c.onCameraDidReady(); }); }},
        {"mic ready", [] { room([](auto& c) { c.onMicDidReady(); }); }},
        {"volumes",
         [] {
             room([](auto& c) {
                 // The second entry has a null user id, so the adapter must handle a missing name
                 // beside a present one. The total passed below, 47, is the sum of the two
                 // volumes, 40 and 7.
                 trtc::TRTCVolumeInfo volumes[2] = {{"peer-i", 40, 1}, {nullptr, 7, 0}};
                 c.onUserVerezVolume(volumes, 2, 47);
             });
         }},
        {"volumes none", [] { room([](auto& c) { c.onUserVerezVolume(nullptr, 0, 3); }); }},
        {"device change",
         [] {
             room([](auto& c) {
                 c.onDeviceChange("cam-1", trtc::TXMediaDeviceTypeCamera,
                                  static_cast<trtc::TXMediaDeviceState>(4));
             });
         }},
        {"capture volume",
         [] { room([](auto& c) { c.onAudioDeviceCaptureVolumeChanged(60, true); }); }},
        {"playout volume",
         [] { room([](auto& c) { c.onAudioDevicePlayoutVolumeChanged(70, false); }); }},
        {"loopback error", [] { room([](auto& c) { c.onSystemAudioLoopbackError(-1307); }); }},
        {"test mic", [] { room([](auto& c) { c.onTestMicVolume(12); }); }},
        {"test speaker", [] { room([](auto& c) { c.onTestSpeakerVolume(13); }); }},
        {"publish start",
         [] { room([](auto& c) { c.onStartPublishMediaStream("task-1", 0, "", nullptr); }); }},
        {"publish update",
         [] {
             room([](auto& c) { c.onUpdatePublishMediaStream("task-1", -3321, "bad", nullptr); });
         }},
        {"publish stop",
         [] { room([](auto& c) { c.onStopPublishMediaStream("task-1", 0, "gone", nullptr); }); }},
        {"screen started", [] { room([](auto& c) { c.onScreenCaptureStarted(); }); }},
        {"screen paused", [] { room([](auto& c) { c.onScreenCapturePaused(2); }); }},
        {"screen resumed", [] { room([](auto& c) { c.onScreenCaptureResumed(3); }); }},
        {"screen stopped", [] { room([](auto& c) { c.onScreenCaptureStoped(1); }); }},
        {"record begin", [] { room([](auto& c) { c.onLocalRecordBegin(-1, "/tmp/a.mp4"); }); }},
        {"recording", [] { room([](auto& c) { c.onLocalRecording(2500, "/tmp/a.mp4"); }); }},
        {"record fragment", [] { room([](auto& c) { c.onLocalRecordFragment("/tmp/b.mp4"); }); }},
        {"record complete",
         [] { room([](auto& c) { c.onLocalRecordComplete(0, "/tmp/a.mp4"); }); }},
        {"music start",
         [] { trtc::standin::report_music_event(7, [](auto& o) { o.onStart(7, -4001); }); }},
        {"music progress",
         [] {
             // The first 7 tells the probe whose observer to call, the second is the id that the
             // observer is told; both match the music id set in make_engine.
             trtc::standin::report_music_event(7, [](auto& o) { o.onPlayProgress(7, 1500, 9000); });
         }},
        {"music complete",
         [] { trtc::standin::report_music_event(7, [](auto& o) { o.onComplete(7, 0); }); }},
        {"preload progress",
         [] { trtc::standin::report_preload_event([](auto& o) { o.onLoadProgress(8, 40); }); }},
        {"preload error",
         [] { trtc::standin::report_preload_event([](auto& o) { o.onLoadError(8, -4005); }); }},
    };
    return *table;
}

// Returns the exit status: 0 after "exit", 2 after a line it does not know, and 1 when input ends
// without "exit", so a parent can tell a lost pipe from an ordered end.
int serve() {
    plugin_r_command_hub_13_0_live_engine_check_self_online();
    const std::uint64_t engine = make_engine();
    // Printed after all three commands have returned, so a reader that waits for this line can
    // send "fire" at once. The pointer is in decimal.
    print_line("engine " + std::to_string(engine));
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "exit") return 0;
        if (line == "expand") {
            expand_engine(engine);
            print_line("expanded");
            continue;
        }
        // Cuts at the first space only, because event names hold spaces themselves: "fire first
        // video" gives "first video". Without a space, find returns npos, npos + 1 wraps to 0, and
        // name is the whole line.
        const std::string name = line.substr(line.find(' ') + 1);
        const auto found = events().find(name);
        // The prefix is tested as well as the name: a bare "enter" is found in the table but lacks
        // "fire ", so it is refused.
        if (!line.starts_with("fire ") || found == events().end()) {
            print_line("unknown: " + line);
            return 2;
        }
        // Runs before the line is printed, so "fired" tells the reader that the probe's report has
        // returned.
        found->second();
        print_line("fired " + name);
    }
    return 1;
}

}  // namespace

int main() {
    const int result = serve();
    // The plug-ins' runtime workers may still run: the process leaves without destroying statics
    // that they use, as engine-host does.
    std::fflush(nullptr);
    // Unlike exit, _exit neither flushes stdio nor runs atexit handlers, so the flush above has to
    // come first to keep text that other code in the process left buffered.
    _exit(result);
}
