// A host beside copies of the Vidoz adapter and the real command hub, reaching both through
// their proxy stubs as engine-host does, with the stand-in engine in this process. It starts the
// live engine (the hub prints its launch answer), allocates a Vidoz engine (printing
// "engine <pointer>"), then reads lines from standard input: "fire <event>" makes the engine
// report that callback to its handler (through the stand-in's probe) and prints "fired <event>";
// "join <channel> <uid>" joins the main channel through command 17 and prints "join answered"
// with "success" or "failed"; "exit" ends it. The page (vidoz_render_page.js) decodes what it
// receives.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace join_channel_info_any =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_17_join_channel::to_vidoz17_join_channel_request::join_channel_info_any;
namespace to_vidoz_response_either_state_data_13 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_13_alloc_rtc_engine::to_vidoz13_alloc_rtc_engine_response::
        to_vidoz_response_either_state_data_13;

namespace {

namespace client = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client;
using Request = client::command_to_vidoz_live_client::CommandToVidozLiveClientRequest;
using Response = client::command_to_vidoz_live_client::CommandToVidozLiveClientResponse;
namespace req = client::command_to_vidoz_live_client::command_to_vidoz_live_client_request::
    to_live_vidoz_request_either_data;
namespace resp = client::command_to_vidoz_live_client::command_to_vidoz_live_client_response::
    to_live_vidoz_response_either_data;

// Joins text and newline first so that both go out in one write, which keeps other output in this
// process from falling between them. Writing to the descriptor passes by stdio's buffer, so a
// reader on a pipe gets the line without waiting for a flush.
void print_line(const std::string& text) {
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

std::int32_t keep_bytes(void* ctx, const std::uint8_t* data, std::size_t length) {
    // The context is the caller's vector, and its old content is replaced rather than extended.
    static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + length);
    return 0;
}

// The adapter's answer to one client command, when it holds the answer of `Answer`.
template <class Answer, class Command>
std::optional<Answer> command(Command message) {
    // Wraps the message in the request's oneof, sends the encoded bytes through the proxy stub and
    // unwraps the matching alternative. Command is deduced from the argument, while Answer must be
    // named by the caller and has to be the response type that belongs to it.
    Request request;
    request.to_live_vidoz_request_either_data.emplace(std::move(message));
    const std::vector<std::uint8_t> bytes = request.encode_to_vec();
    std::vector<std::uint8_t> answer;
    // The status code is not looked at: if the callback never ran, the vector is still empty, no
    // alternative is found in it, and the caller gets nullopt.
    plugin_r_vidoz_adapter_10_0_process_to_live_vidoz_client_request(bytes.data(), bytes.size(),
                                                                     &answer, &keep_bytes);
    auto decoded = Response::decode(answer);
    // The order matters: the decoded message must exist before its oneof is read, and the oneof
    // must be set before its alternative is tested.
    if (!decoded || !decoded->to_live_vidoz_response_either_data ||
        !std::holds_alternative<Answer>(*decoded->to_live_vidoz_response_either_data))
        return std::nullopt;
    // Moving the variant makes std::get return an rvalue, so the answer is moved out of the
    // decoded message instead of copied.
    return std::get<Answer>(std::move(*decoded->to_live_vidoz_response_either_data));
}

// Command 13: the engine whose handler the stand-in reports to.
std::uint64_t make_engine() {
    req::AAllocRtcEngine13Request alloc;
    alloc.value.app_id = "app-render-page";
    const auto answer = command<resp::AAllocRtcEngine13Response>(std::move(alloc));
    // Zero stands for failure throughout: no usable answer, no state, or a state other than the
    // first alternative, which is Success.
    if (!answer) return 0;
    const auto& state = answer->value.to_vidoz_response_either_state_data_13;
    return state && state->index() == 0
               ? std::get<to_vidoz_response_either_state_data_13::SuccessVidoz13Response>(*state)
                     .value.engine_ptr
               : 0;
}

// Command 17 with the main channel; whether it answered success.
bool join(std::uint64_t engine, const std::string& channel, std::uint32_t uid) {
    req::AJoinChannel17Request join;
    join.value.engine_ptr = engine;
    join.value.token = "page-token";
    // Index 0 selects the JoinInfo alternative, which the next statement relies on: std::get would
    // throw if another one were held.
    join.value.join_channel_info_any.emplace(std::in_place_index<0>);
    // The braces fill the fields by position, channel first and uid second.
    std::get<join_channel_info_any::JoinInfo>(*join.value.join_channel_info_any).value = {channel,
                                                                                          uid};
    const auto answer = command<resp::AJoinChannel17Response>(std::move(join));
    // An answer of another kind and an answer without a state both count as not joined, so serve
    // prints "failed" for them as it does for a refusal.
    return answer && answer->value.to_vidoz_response_either_state_data_17 &&
           answer->value.to_vidoz_response_either_state_data_17->index() == 0;
}

namespace rtc = vidoz::rtc;
using Plain = rtc::IRtcEngineEventHandler;
using Ex = rtc::IRtcEngineEventHandlerEx;

// Passed by the events whose names begin with "conn". Its channel and uid differ from the "room-a"
// and 5 of the plain join events, so the two forms can be told apart by their data.
const rtc::RtcConnection kConnection{"room-x", 42};

// The SDK has two handler interfaces whose callbacks share names; those of the Ex form take an
// RtcConnection first. These two wrappers choose the interface, and the lambda's parameter type
// must agree with the wrapper it is given to.
void plain(const std::function<void(Plain&)>& report) { vidoz::standin::report_event(report); }
void ex(const std::function<void(Ex&)>& report) { vidoz::standin::report_event_ex(report); }

// C++ does not turn an int into an enum implicitly. The table uses this cast for values given by
// number, among them the unusual ones in the "odd" events, such as PERMISSION_TYPE 7.
template <class E>
E as(int value) {
    return static_cast<E>(value);
}

// Gives each field a value of its own, mostly counting up from 10 to 42 in the order of
// assignment, so a field that is dropped or swapped on the way shows up as a wrong number. Keep
// the values distinct when adding a field. The "conn stats" event sends a default-made RtcStats
// instead of this one.
rtc::RtcStats call_stats() {
    rtc::RtcStats s;
    s.duration = 10;
    s.txBytes = 11;
    s.rxBytes = 12;
    s.txAudioBytes = 13;
    s.txVideoBytes = 14;
    s.rxAudioBytes = 15;
    s.rxVideoBytes = 16;
    s.txKBitRate = 17;
    s.rxKBitRate = 18;
    s.rxAudioKBitRate = 19;
    s.txAudioKBitRate = 20;
    s.rxVideoKBitRate = 21;
    s.txVideoKBitRate = 22;
    // The largest unsigned 16-bit value takes the place of 23 in the count; read as a signed
    // 16-bit number it would turn into -1.
    s.lastmileDelay = 65535;
    s.userCount = 24;
    // Values ending in .5 are exact in binary floating point, so they can be compared without
    // rounding, while a conversion to an integer would visibly lose the half.
    s.cpuAppUsage = 25.5;
    s.cpuTotalUsage = 26.5;
    // A negative value shows whether the sign survives: taken as unsigned 32-bit, -27 would become
    // 4294967269.
    s.gatewayRtt = -27;
    s.memoryAppUsageRatio = 28.5;
    s.memoryTotalUsageRatio = 29.5;
    s.memoryAppUsageInKbytes = 30;
    s.connectTimeMs = 31;
    s.firstAudioPacketDuration = 32;
    s.firstVideoPacketDuration = 33;
    s.firstVideoKeyFramePacketDuration = 34;
    s.packetsBeforeFirstKeyFramePacket = 35;
    s.firstAudioPacketDurationAfterUnmute = 36;
    s.firstVideoPacketDurationAfterUnmute = 37;
    s.firstVideoKeyFramePacketDurationAfterUnmute = 38;
    s.firstVideoKeyFrameDecodedDurationAfterUnmute = 39;
    s.firstVideoKeyFrameRenderedDurationAfterUnmute = 40;
    s.txPacketLossRate = 41;
    s.rxPacketLossRate = 42;
    return s;
}

// The two parameters are what the table varies: 0 and 4 for the plain event, 2 and 3 for the
// connection form. The remaining fields are fixed and differ from one another, so mixed-up fields
// can be seen.
rtc::RemoteAudioStats audio_stats(int qoe, int reason) {
    rtc::RemoteAudioStats s;
    s.uid = 7;
    s.quality = 2;
    s.networkTransportDelay = 3;
    s.jitterBufferDelay = 4;
    s.audioLossRate = 5;
    s.numChannels = 6;
    s.receivedSampleRate = 48000;
    s.receivedBitrate = 8;
    s.totalFrozenTime = 9;
    s.frozenRate = 10;
    s.mosValue = 11;
    s.totalActiveTime = 12;
    s.publishDuration = 13;
    s.qoeQuality = qoe;
    s.qualityChangedReason = reason;
    return s;
}

// The stream type arrives as a number, 1 for the plain event and 3 for the connection form, and is
// cast to the SDK enum below; the other fields are the same in both.
rtc::RemoteVideoStats video_stats(int stream) {
    rtc::RemoteVideoStats s;
    s.uid = 8;
    s.delay = 99;
    // Width and height differ, so exchanging them would be noticed.
    s.width = 640;
    s.height = 360;
    s.receivedBitrate = 5;
    s.decoderOutputFrameRate = 6;
    s.rendererOutputFrameRate = 7;
    s.frameLossRate = 8;
    s.packetLossRate = 9;
    s.rxStreamType = as<rtc::VIDEO_STREAM_TYPE>(stream);
    s.totalFrozenTime = 11;
    s.frozenRate = 12;
    s.avSyncTimeMs = 13;
    s.totalActiveTime = 14;
    s.publishDuration = 15;
    s.mosValue = 17;
    s.rxVideoBytes = 18;
    return s;
}

// The array's length is not carried with it, so the count passed beside it must stay within 3.
// "volumes" reports all three entries and "conn volumes" just the first, while "volumes none"
// passes a null pointer with a count of 0. The fractions 0.5 and 220.25 are exact in binary.
const rtc::AudioVolumeInfo kSpeakers[3] = {{0, 100, 1, 0.5}, {7, 50, 0, 220.25}, {8, 3, 1, 0}};

// Maps the text after "fire " to the callback it sets off. Names starting with "conn" go through
// the Ex interface with kConnection, names with "null" pass a null string, and names with "odd"
// pass unusual enum or state numbers, some with a null string too. Each name must be unique:
// std::map keeps one entry per key and silently drops a later duplicate from the list.
const std::map<std::string, std::function<void()>>& events() {
    // Built on the first call and left on the heap on purpose of lifetime: no destructor runs for
    // it, so the reference returned stays valid until the process ends.
    static const auto* table = new std::map<std::string, std::function<void()>>{
        {"permission camera", [] { plain([](Plain& h) { h.onPermissionError(rtc::CAMERA); }); }},
        {"permission odd",
         [] { plain([](Plain& h) { h.onPermissionError(as<rtc::PERMISSION_TYPE>(7)); }); }},
        {"error", [] { plain([](Plain& h) { h.onError(17, "x"); }); }},
        {"error null", [] { plain([](Plain& h) { h.onError(-5, nullptr); }); }},
        {"join", [] { plain([](Plain& h) { h.onJoinChannelSuccess("room-a", 5, 120); }); }},
        {"join null", [] { plain([](Plain& h) { h.onJoinChannelSuccess(nullptr, 6, 1); }); }},
        {"conn join", [] { ex([](Ex& h) { h.onJoinChannelSuccess(kConnection, 130); }); }},
        {"rejoin", [] { plain([](Plain& h) { h.onRejoinChannelSuccess("room-a", 5, 140); }); }},
        {"conn rejoin", [] { ex([](Ex& h) { h.onRejoinChannelSuccess(kConnection, 150); }); }},
        {"audio subscribe",
         [] {
             // The old and new states differ, so passing them on in the wrong order would be
             // visible.
             plain([](Plain& h) {
                 h.onAudioSubscribeStateChanged("room-a", 9, rtc::SUB_STATE_SUBSCRIBING,
                                                rtc::SUB_STATE_SUBSCRIBED, 33);
             });
         }},
        {"video subscribe odd",
         [] {
             // Combines a null channel name with a new state given by number, so one event
             // exercises both conversions.
             plain([](Plain& h) {
                 h.onVideoSubscribeStateChanged(nullptr, 9, rtc::SUB_STATE_IDLE,
                                                as<rtc::STREAM_SUBSCRIBE_STATE>(4), 34);
             });
         }},
        {"user joined", [] { plain([](Plain& h) { h.onUserJoined(7, 200); }); }},
        {"conn user joined", [] { ex([](Ex& h) { h.onUserJoined(kConnection, 8, 201); }); }},
        {"user offline",
         [] { plain([](Plain& h) { h.onUserOffline(7, rtc::USER_OFFLINE_BECOME_AUDIENCE); }); }},
        {"conn user offline odd",
         [] {
             // The uid 8 here is that of the remote user and is separate from the 42 held in
             // kConnection; both have to arrive.
             ex([](Ex& h) {
                 h.onUserOffline(kConnection, 8, as<rtc::USER_OFFLINE_REASON_TYPE>(9));
             });
         }},
        {"volumes", [] { plain([](Plain& h) { h.onAudioVolumeIndication(kSpeakers, 3, 153); }); }},
        {"volumes none", [] { plain([](Plain& h) { h.onAudioVolumeIndication(nullptr, 0, 9); }); }},
        {"conn volumes",
         [] { ex([](Ex& h) { h.onAudioVolumeIndication(kConnection, kSpeakers, 1, 100); }); }},
        {"local video",
         [] {
             // The source and state are named enumerators while the reason is given by number, so
             // an unusual spacing of reason values is covered as well.
             plain([](Plain& h) {
                 h.onLocalVideoStateChanged(vidoz::media::VIDEO_SOURCE_SCREEN_PRIMARY,
                                            rtc::LOCAL_VIDEO_STREAM_STATE_CAPTURING,
                                            as<rtc::LOCAL_VIDEO_STREAM_REASON>(101));
             });
         }},
        {"local video odd",
         [] {
             // All three arguments are cast from numbers, so source, state and reason are each
             // converted from a raw value in one event.
             plain([](Plain& h) {
                 h.onLocalVideoStateChanged(as<vidoz::media::VIDEO_SOURCE_TYPE>(77),
                                            as<rtc::LOCAL_VIDEO_STREAM_STATE>(4),
                                            as<rtc::LOCAL_VIDEO_STREAM_REASON>(23));
             });
         }},
        {"remote video",
         [] {
             plain([](Plain& h) {
                 h.onRemoteVideoStateChanged(7, rtc::REMOTE_VIDEO_STATE_DECODING,
                                             as<rtc::REMOTE_VIDEO_STATE_REASON>(13), 300);
             });
         }},
        {"conn remote video odd",
         [] {
             // State and reason are both cast here, whereas "remote video" uses a named state; the
             // last argument, 301 against 300, also tells the two events apart.
             ex([](Ex& h) {
                 h.onRemoteVideoStateChanged(kConnection, 8, as<rtc::REMOTE_VIDEO_STATE>(5),
                                             as<rtc::REMOTE_VIDEO_STATE_REASON>(14), 301);
             });
         }},
        {"local audio",
         [] {
             plain([](Plain& h) {
                 h.onLocalAudioStateChanged(rtc::LOCAL_AUDIO_STREAM_STATE_FAILED,
                                            as<rtc::LOCAL_AUDIO_STREAM_REASON>(10));
             });
         }},
        {"conn local audio odd",
         [] {
             // Uses reason 11 where the plain event uses 10, together with a state given by
             // number.
             ex([](Ex& h) {
                 h.onLocalAudioStateChanged(kConnection, as<rtc::LOCAL_AUDIO_STREAM_STATE>(4),
                                            as<rtc::LOCAL_AUDIO_STREAM_REASON>(11));
             });
         }},
        {"remote audio",
         [] {
             plain([](Plain& h) {
                 h.onRemoteAudioStateChanged(7, rtc::REMOTE_AUDIO_STATE_FAILED,
                                             as<rtc::REMOTE_AUDIO_STATE_REASON>(9), 400);
             });
         }},
        {"conn remote audio odd",
         [] {
             // The last argument is 401 where the plain event has 400, so the two reports cannot
             // be taken for each other.
             ex([](Ex& h) {
                 h.onRemoteAudioStateChanged(kConnection, 8, as<rtc::REMOTE_AUDIO_STATE>(5),
                                             as<rtc::REMOTE_AUDIO_STATE_REASON>(10), 401);
             });
         }},
        {"audio device",
         [] { plain([](Plain& h) { h.onAudioDeviceStateChanged("mic-1", -1, 8); }); }},
        {"video device odd",
         [] { plain([](Plain& h) { h.onVideoDeviceStateChanged(nullptr, 7, 5); }); }},
        {"mixing",
         [] {
             plain([](Plain& h) {
                 h.onAudioMixingStateChanged(rtc::AUDIO_MIXING_STATE_STOPPED,
                                             rtc::AUDIO_MIXING_REASON_ALL_LOOPS_COMPLETED);
             });
         }},
        {"mixing odd",
         [] {
             // State and reason use different numbers, 712 and 722, so each can be traced to its
             // own argument.
             plain([](Plain& h) {
                 h.onAudioMixingStateChanged(as<rtc::AUDIO_MIXING_STATE_TYPE>(712),
                                             as<rtc::AUDIO_MIXING_REASON_TYPE>(722));
             });
         }},
        {"stats", [] { plain([](Plain& h) { h.onRtcStats(call_stats()); }); }},
        {"conn stats", [] { ex([](Ex& h) { h.onRtcStats(kConnection, rtc::RtcStats{}); }); }},
        {"remote audio stats",
         [] { plain([](Plain& h) { h.onRemoteAudioStats(audio_stats(0, 4)); }); }},
        {"conn remote audio stats odd",
         [] { ex([](Ex& h) { h.onRemoteAudioStats(kConnection, audio_stats(2, 3)); }); }},
        {"remote video stats",
         [] { plain([](Plain& h) { h.onRemoteVideoStats(video_stats(1)); }); }},
        {"conn remote video stats odd",
         [] { ex([](Ex& h) { h.onRemoteVideoStats(kConnection, video_stats(3)); }); }},
        {"quality", [] { plain([](Plain& h) { h.onNetworkQuality(7, 1, 6); }); }},
        {"conn quality", [] { ex([](Ex& h) { h.onNetworkQuality(kConnection, 0, 2, 3); }); }},
        {"connection",
         [] {
             plain([](Plain& h) {
                 h.onConnectionStateChanged(rtc::CONNECTION_STATE_FAILED,
                                            as<rtc::CONNECTION_CHANGED_REASON_TYPE>(24));
             });
         }},
        {"conn connection odd",
         [] {
             // Casts both values, state 0 and reason 25, where the plain event names its state and
             // casts reason 24.
             ex([](Ex& h) {
                 h.onConnectionStateChanged(kConnection, as<rtc::CONNECTION_STATE_TYPE>(0),
                                            as<rtc::CONNECTION_CHANGED_REASON_TYPE>(25));
             });
         }},
        {"lost", [] { plain([](Plain& h) { h.onConnectionLost(); }); }},
        {"conn lost", [] { ex([](Ex& h) { h.onConnectionLost(kConnection); }); }},
        {"interrupted", [] { plain([](Plain& h) { h.onConnectionInterrupted(); }); }},
        {"conn interrupted", [] { ex([](Ex& h) { h.onConnectionInterrupted(kConnection); }); }},
        {"banned", [] { plain([](Plain& h) { h.onConnectionBanned(); }); }},
        {"conn banned", [] { ex([](Ex& h) { h.onConnectionBanned(kConnection); }); }},
        {"effect", [] { plain([](Plain& h) { h.onAudioEffectFinished(3); }); }},
        {"mute audio", [] { plain([](Plain& h) { h.onUserMuteAudio(7, true); }); }},
        {"conn mute audio", [] { ex([](Ex& h) { h.onUserMuteAudio(kConnection, 8, false); }); }},
        {"mute video", [] { plain([](Plain& h) { h.onUserMuteVideo(7, false); }); }},
        {"conn mute video", [] { ex([](Ex& h) { h.onUserMuteVideo(kConnection, 8, true); }); }},
    };
    return *table;
}

// Runs the line protocol and returns the exit status: 0 after "exit", 2 after a line it does not
// know, 1 when input ends without "exit".
int serve() {
    // Comes before the allocation so that the live engine has been started when the adapter gets
    // its first command.
    plugin_r_command_hub_13_0_live_engine_check_self_online();
    const std::uint64_t engine = make_engine();
    // Printed even when the allocation failed, in which case the line reads "engine 0" and the
    // loop still starts.
    print_line("engine " + std::to_string(engine));
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "exit") return 0;
        std::istringstream words(line);
        std::string verb;
        std::string channel;
        std::uint32_t uid = 0;
        // Needs all three words and a numeric uid. "join room-a 5" passes; "fire user joined"
        // stops at "joined", which is no number, and goes on to the event lookup. "join room-a"
        // fails too and ends as an unknown line.
        if (words >> verb >> channel >> uid && verb == "join") {
            print_line(std::string("join answered ") +
                       (join(engine, channel, uid) ? "success" : "failed"));
            continue;
        }
        // Cuts at the first space alone, so "fire conn user joined" gives "conn user joined".
        // Without a space, find returns npos, adding 1 wraps to 0, and the name is the whole line.
        const std::string name = line.substr(line.find(' ') + 1);
        const auto found = events().find(name);
        // The prefix is tested besides the name because a bare "error" would be found in the
        // table. A blank line fails here as well and ends the host.
        if (!line.starts_with("fire ") || found == events().end()) {
            print_line("unknown: " + line);
            return 2;
        }
        // Runs on this thread, so "fired" is printed after the report call has returned.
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
    // _exit does not flush stdio buffers, which is why fflush comes first; the lines from
    // print_line are already written by then.
    _exit(result);
}
