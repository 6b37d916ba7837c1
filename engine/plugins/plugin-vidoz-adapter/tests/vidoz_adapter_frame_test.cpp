// The Vidoz adapter's frame path and shared-memory commands across the plug-in boundary: the
// adapter, loaded through its proxy stub, sits beside test plug-ins in the command hub's and the
// frame store's place (tests/frame_hub_plugin.cpp, tests/frame_store_plugin.cpp) that record
// each call; the stand-in engine is the same library in this process, so tests hand frames to
// the adapter's observer through it and read what the engine encoded.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "screen_segment_writer.hpp"
#include "test_support.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_google_proto/oneof.hpp"
#include "vudo_proto_helpers/service_parameter_request.hpp"

namespace join_channel_info_any =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_17_join_channel::to_vidoz17_join_channel_request::join_channel_info_any;
namespace reader_alloc_either_data_result = vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;
namespace to_shared_memory_client_request_either_data = ::vudo_google_proto::command::
    module_live_custom_private::to_shared_memory_client::command_to_shared_memory_client::
        command_to_shared_memory_client_request::to_shared_memory_client_request_either_data;
namespace to_shared_memory_response_either_state_data_11 =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        to_shared_memory_11_alloc_shared_memory::to_shared_memory11_alloc_shared_memory_response::
            to_shared_memory_response_either_state_data_11;
namespace to_shared_memory_response_either_state_data_12 =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        to_shared_memory_12_remove_shared_memory::to_shared_memory12_remove_shared_memory_response::
            to_shared_memory_response_either_state_data_12;
namespace to_vidoz_response_either_state_data_13 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_13_alloc_rtc_engine::to_vidoz13_alloc_rtc_engine_response::
        to_vidoz_response_either_state_data_13;
namespace to_vidoz_response_either_state_data_25 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_25_remove_shared_memory::
        to_vidoz25_remove_shared_memory_response::to_vidoz_response_either_state_data_25;
namespace to_vidoz_response_either_state_data_27 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_27_alloc_shared_memory::to_vidoz27_alloc_shared_memory_response::
        to_vidoz_response_either_state_data_27;
namespace to_vidoz_response_either_state_data_45 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_45_create_custom_video_track::
        to_vidoz45_create_custom_video_track_response::to_vidoz_response_either_state_data_45;

namespace {

namespace client = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client;
using Request = client::command_to_vidoz_live_client::CommandToVidozLiveClientRequest;
using Response = client::command_to_vidoz_live_client::CommandToVidozLiveClientResponse;
namespace req = client::command_to_vidoz_live_client::command_to_vidoz_live_client_request::
    to_live_vidoz_request_either_data;
namespace resp = client::command_to_vidoz_live_client::command_to_vidoz_live_client_response::
    to_live_vidoz_response_either_data;
using Alloc13 = client::to_vidoz_13_alloc_rtc_engine::ToVidoz13AllocRtcEngineRequest;
using Join17 = client::to_vidoz_17_join_channel::ToVidoz17JoinChannelRequest;
using Remove25 = client::to_vidoz_25_remove_shared_memory::ToVidoz25RemoveSharedMemoryRequest;
using Alloc27 = client::to_vidoz_27_alloc_shared_memory::ToVidoz27AllocSharedMemoryRequest;
namespace shm = ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client;
using ShmRequest = shm::command_to_shared_memory_client::CommandToSharedMemoryClientRequest;
using ShmResponse = shm::command_to_shared_memory_client::CommandToSharedMemoryClientResponse;
namespace shm_resp = shm::command_to_shared_memory_client::
    command_to_shared_memory_client_response::to_shared_memory_client_response_either_data;
using ProcessEnabledInfo =
    ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo;
namespace enabled_either = ::vudo_google_proto::generic_shared::defined_ident::
    process_enabled_info::process_enabled_info::engine_pointer_either_data;
using Ident = ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
    ProtoSharedMemoryIdent;
namespace ident_ns = ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
    proto_shared_memory_ident;
namespace vidoz_either =
    ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
        proto_shared_memory_ident::vidoz_memory_info::vidoz_shared_memory_either_data_type;
using vizuzaror_base::StringByteShip;
using namespace std::chrono_literals;

std::string record_path() {
    static const test_support::ScratchDirectory scratch;
    return scratch.path() + "/record.txt";
}

struct Entries {
    decltype(&plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request) command = nullptr;
    decltype(&plugin_c_vidoz_adapter_20_0_allow_process_video_buffer) allow_processing = nullptr;
    std::uint64_t engine = 0;

    static const Entries& loaded();
};

std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t length) {
    static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + length);
    return 0;
}

template <class Alt, class Value>
Response send(const Entries& entries, Value value) {
    Request request;
    request.to_live_vidoz_request_either_data.emplace(Alt{std::move(value)});
    const auto bytes = request.encode_to_vec();
    std::vector<std::uint8_t> answer;
    EXPECT_EQ(entries.command(bytes.data(), bytes.size(), &answer, &keep), 0);
    auto decoded = Response::decode(answer);
    EXPECT_TRUE(decoded.has_value());
    return decoded ? *decoded : Response{};
}

const Entries& Entries::loaded() {
    static const Entries entries = [] {
        Entries out;
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no call that reads it runs meanwhile.
        ::setenv("VIDOZ_TEST_FRAME_RECORD", record_path().c_str(), 1);
        // The host's warm-up call: it loads the library and hands it the registry.
        EXPECT_EQ(plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0), 0);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!library) return out;
        out.command = reinterpret_cast<decltype(out.command)>(
            dlsym(library, "plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request"));
        out.allow_processing = reinterpret_cast<decltype(out.allow_processing)>(
            dlsym(library, "plugin_c_vidoz_adapter_20_0_allow_process_video_buffer"));
        Alloc13 alloc;
        alloc.app_id = "app-frames";
        const Response made = send<req::AAllocRtcEngine13Request>(out, alloc);
        const auto& answer =
            std::get<resp::AAllocRtcEngine13Response>(*made.to_live_vidoz_response_either_data)
                .value.to_vidoz_response_either_state_data_13;
        if (answer && answer->index() == 0)
            out.engine =
                std::get<to_vidoz_response_either_state_data_13::SuccessVidoz13Response>(*answer)
                    .value.engine_ptr;
        return out;
    }();
    return entries;
}

std::vector<std::string> record_lines() {
    std::istringstream text(test_support::read_text(record_path()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// Waits, with a deadline, until the record satisfies `done`; answers whether it did.
bool wait_record(const std::function<bool(const std::vector<std::string>&)>& done) {
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, record_path().c_str(), IN_MODIFY);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool reached = false;
    while (!(reached = done(record_lines())) && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            char events[4096];
            [[maybe_unused]] const ssize_t n = ::read(watch, events, sizeof events);
        }
    }
    ::close(watch);
    return reached;
}

void clear_record() { test_support::write_text(record_path(), ""); }

std::string ident_hex(const Ident& ident) {
    return StringByteShip::from_byte_to_string_url_safe(ident.encode_to_vec());
}

Ident vidoz_ident(ident_ns::vidoz_memory_info::VidozSharedMemoryEitherDataType which) {
    ident_ns::VidozMemoryInfo info;
    info.vidoz_shared_memory_either_data_type = std::move(which);
    Ident ident;
    ident.shared_memory_type_either_data =
        ident_ns::shared_memory_type_either_data::VidozDataMemoryInfo{info};
    return ident;
}
Ident device_ident(std::int32_t device) {
    return vidoz_ident(vidoz_either::VidozDeviceField{device});
}
Ident user_ident(std::uint32_t user) {
    return vidoz_ident(vidoz_either::VidozRemoteUserIdField{user});
}

std::vector<std::uint8_t> enabled_info(std::optional<std::uint64_t> vidoz,
                                       std::optional<std::uint64_t> tencent, bool with_ident) {
    ProcessEnabledInfo info;
    if (vidoz) info.engine_pointer_either_data = enabled_either::EnginePointerVidoz{*vidoz};
    if (tencent) info.engine_pointer_either_data = enabled_either::EnginePointerTencent{*tencent};
    if (with_ident) info.enabled_ident = device_ident(1);
    return info.encode_to_vec();
}

std::size_t count_starting(const std::vector<std::string>& lines, const std::string& head) {
    return static_cast<std::size_t>(std::ranges::count_if(
        lines, [&](const std::string& line) { return line.starts_with(head); }));
}

// The observer answers the SDK's queries as tabled, its pixel order following the launch
// parameters: BGRA (2) without any; the next test runs this one again in a process launched to
// ask for RGBA, with VIDOZ_TEST_EXPECT_RGBA=1.
TEST(VidozAdapterFrames, TheObserverAnswersTheSdksQueries) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.engine, 0u);
    const bool rgba = std::getenv("VIDOZ_TEST_EXPECT_RGBA") != nullptr;
    auto* observer = vidoz::standin::registered_video_frame_observer();
    ASSERT_NE(observer, nullptr);
    using Observer = vidoz::media::IVideoFrameObserver;
    EXPECT_EQ(observer->getVideoFrameProcessMode(), Observer::PROCESS_MODE_READ_WRITE);
    EXPECT_EQ(observer->getVideoFormatPreference(),
              rgba ? vidoz::media::base::VIDEO_PIXEL_RGBA : vidoz::media::base::VIDEO_PIXEL_BGRA);
    EXPECT_FALSE(observer->getRotationApplied());
    EXPECT_FALSE(observer->getMirrorApplied());
    EXPECT_EQ(observer->getObservedFramePosition(), 3u);
    EXPECT_TRUE(observer->isExternal());
    // The frame callbacks' answers; only capture and render frames reach the frame store.
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 9);
    vidoz::media::base::VideoFrame frame;
    frame.type = rgba ? vidoz::media::base::VIDEO_PIXEL_RGBA : vidoz::media::base::VIDEO_PIXEL_BGRA;
    frame.width = 4;
    frame.height = 4;
    frame.yStride = 16;
    frame.yBuffer = pixels.data();
    frame.rotation = 90;
    clear_record();
    EXPECT_TRUE(observer->onCaptureVideoFrame(vidoz::media::VIDEO_SOURCE_CAMERA_SECONDARY, frame));
    EXPECT_FALSE(observer->onRenderVideoFrame("room", 12, frame));
    EXPECT_FALSE(observer->onPreEncodeVideoFrame(vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY, frame));
    EXPECT_FALSE(observer->onMediaPlayerVideoFrame(frame, 1));
    EXPECT_FALSE(observer->onTranscodedVideoFrame(frame));
    const std::string tail =
        std::string(" 4x4x4 rotation=90 rgba=") + (rgba ? "true" : "false") + " byte4=9";
    EXPECT_EQ(record_lines(),
              (std::vector<std::string>{"12_2 " + ident_hex(device_ident(2)) + tail,
                                        "12_2 " + ident_hex(user_ident(12)) + tail}));
}

TEST(VidozAdapterFrames, LaunchedForRgbaTheObserverAsksForRgbaAndWritesItSo) {
    vudo_proto_helpers::ServiceParameterRequest request;
    request.video_buffer_format_back_door = 2;
    const std::string command =
        "VIDOZ_TEST_EXPECT_RGBA=1 " + std::filesystem::read_symlink("/proc/self/exe").string() +
        " --gtest_filter=VidozAdapterFrames.TheObserverAnswersTheSdksQueries '" +
        vudo_proto_helpers::ServiceParameterRequestMethod::to_launch_argument(request) + "' 2>&1";
    const std::string out = test_support::run_command(command + "; echo exit=$?");
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
}

// The switch answers -12, -14 and the parse code before it looks at the engine; a Tencent
// pointer or a handle of no engine answers -124 and changes nothing.
TEST(VidozAdapterFrames, TheProcessingSwitchAnswersItsCodes) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.allow_processing, nullptr);
    ASSERT_NE(entries.engine, 0u);
    const std::uint8_t bad[] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(entries.allow_processing(nullptr, 3), -12);
    EXPECT_EQ(entries.allow_processing(bad, 0), -14);
    EXPECT_EQ(entries.allow_processing(bad, sizeof bad), -1006);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int32_t code;
    } cases[] = {
        {"on", enabled_info(entries.engine, std::nullopt, true), 0},
        {"tencent pointer", enabled_info(std::nullopt, entries.engine, false), -124},
        {"no engine", enabled_info(entries.engine + 8, std::nullopt, false), -124},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entries.allow_processing(c.bytes.data(), c.bytes.size()), c.code) << c.name;
    }
    // Still on: the refused switches left the observer alone.
    clear_record();
    ASSERT_EQ(
        vidoz::standin::deliver_capture_frame(vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY, 8, 2, 1),
        0);
    EXPECT_EQ(count_starting(record_lines(), "10_0 "), 1u);
    const auto off = enabled_info(entries.engine, std::nullopt, false);
    EXPECT_EQ(entries.allow_processing(off.data(), off.size()), 0);
}

// With an enabled ident each captured frame passes through the hub's face-effect entry on the
// engine's own buffer, so the mark it leaves is what the frame store gets and the engine
// encodes; switched off, no frame reaches that entry.
TEST(VidozAdapterFrames, LocalFramesPassThroughTheHubInPlaceOnlyWhileSwitchedOn) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.engine, 0u);
    const std::string camera = ident_hex(device_ident(1));
    for (const bool on : {true, false}) {
        const auto info = enabled_info(entries.engine, std::nullopt, on);
        ASSERT_EQ(entries.allow_processing(info.data(), info.size()), 0);
        clear_record();
        for (std::uint32_t number = 0; number < 3; ++number) {
            ASSERT_EQ(vidoz::standin::deliver_capture_frame(
                          vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY, 8, 2, number),
                      0);
        }
        const auto lines = record_lines();
        // BGRA, as the launch parameters do not ask for RGBA: byte 4 is pixel (1, 0)'s blue.
        const std::string written = "12_2 " + camera + " 8x2x4 rotation=0 rgba=false byte4=";
        const std::string processed = "10_0 " + camera + " in-place=true 8x2x4";
        std::vector<std::string> expected;
        for (std::uint32_t number = 0; number < 3; ++number) {
            if (on) expected.push_back(processed);
            expected.push_back(written + (on ? "238" : std::to_string(1 + 3 * number)));
        }
        EXPECT_EQ(lines, expected) << on;
        const auto encoded =
            vidoz::standin::last_encoded_frame(vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY);
        ASSERT_EQ(encoded.pixels.size(), 8u * 2 * 4);
        EXPECT_EQ(encoded.pixels[4], on ? 0xEE : 1 + 3 * 2) << on;
        EXPECT_EQ(vidoz::standin::camera_pattern_number(encoded.pixels.data()), 2u);
    }
}

// Captured frames are named by their source (types 0 to 3 as VidozCameraOne to VidozScreenTwo,
// others as VidozDeviceOther); remote users 7 and 8, rendered on their own threads, each by
// their user.
TEST(VidozAdapterFrames, FramesAreNamedByTheirSourceOrTheirRemoteUser) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.engine, 0u);
    using vidoz::media::VIDEO_SOURCE_TYPE;
    const struct {
        VIDEO_SOURCE_TYPE source;
        std::int32_t device;
    } sources[] = {{vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY, 1},
                   {vidoz::media::VIDEO_SOURCE_CAMERA_SECONDARY, 2},
                   {vidoz::media::VIDEO_SOURCE_SCREEN_PRIMARY, 3},
                   {vidoz::media::VIDEO_SOURCE_SCREEN_SECONDARY, 4},
                   {vidoz::media::VIDEO_SOURCE_CUSTOM, 100},
                   {vidoz::media::VIDEO_SOURCE_MEDIA_PLAYER, 100},
                   {vidoz::media::VIDEO_SOURCE_CAMERA_THIRD, 100}};
    for (const auto& c : sources) {
        clear_record();
        ASSERT_EQ(vidoz::standin::deliver_capture_frame(c.source, 4, 4, 0), 0);
        const auto lines = record_lines();
        ASSERT_EQ(lines.size(), 1u) << c.source;
        EXPECT_TRUE(lines[0].starts_with("12_2 " + ident_hex(device_ident(c.device)) + " 4x4x4 "))
            << c.source << ": " << lines[0];
    }

    Join17 join;
    join.engine_ptr = entries.engine;
    join.token = "t";
    join.join_channel_info_any.emplace(std::in_place_index<0>);
    std::get<join_channel_info_any::JoinInfo>(*join.join_channel_info_any).value = {"room", 1};
    send<req::AJoinChannel17Request>(entries, join);
    clear_record();
    ASSERT_EQ(vidoz::standin::start_remote_video("room", 7, 16, 8), 0);
    ASSERT_EQ(vidoz::standin::start_remote_video("room", 8, 16, 8), 0);
    const std::string seven = "12_2 " + ident_hex(user_ident(7)) + " 16x8x4 ";
    const std::string eight = "12_2 " + ident_hex(user_ident(8)) + " 16x8x4 ";
    EXPECT_TRUE(wait_record([&](const std::vector<std::string>& lines) {
        return count_starting(lines, seven) >= 2 && count_starting(lines, eight) >= 2;
    })) << test_support::read_text(record_path());
    EXPECT_EQ(vidoz::standin::stop_remote_video("room", 7), 0);
    EXPECT_EQ(vidoz::standin::stop_remote_video("room", 8), 0);
    for (const auto& line : record_lines()) {
        EXPECT_TRUE(line.starts_with(seven) || line.starts_with(eight)) << line;
    }
}

// One video thread delivering frames of remote users and capture sources in turn: each frame is
// written under its own user or source, however the previous frame of the thread was named.
TEST(VidozAdapterFrames, FramesTakingTurnsOnOneThreadKeepTheirOwnNames) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.engine, 0u);
    auto* observer = vidoz::standin::registered_video_frame_observer();
    ASSERT_NE(observer, nullptr);
    std::vector<std::uint8_t> pixels(2 * 2 * 4, 5);
    vidoz::media::base::VideoFrame frame;
    frame.type = vidoz::media::base::VIDEO_PIXEL_BGRA;
    frame.width = 2;
    frame.height = 2;
    frame.yStride = 8;
    frame.yBuffer = pixels.data();
    const struct {
        std::int64_t user;  // -1: a capture frame of `source`
        vidoz::media::VIDEO_SOURCE_TYPE source;
        Ident ident;
    } frames[] = {{7, {}, user_ident(7)},
                  {8, {}, user_ident(8)},
                  {8, {}, user_ident(8)},
                  {0, {}, user_ident(0)},
                  {7, {}, user_ident(7)},
                  {-1, vidoz::media::VIDEO_SOURCE_SCREEN_PRIMARY, device_ident(3)},
                  {-1, vidoz::media::VIDEO_SOURCE_CUSTOM, device_ident(100)},
                  {-1, vidoz::media::VIDEO_SOURCE_CAMERA_PRIMARY, device_ident(1)},
                  {7, {}, user_ident(7)}};
    clear_record();
    std::vector<std::string> expected;
    for (const auto& f : frames) {
        if (f.user < 0)
            observer->onCaptureVideoFrame(f.source, frame);
        else
            observer->onRenderVideoFrame("room", static_cast<vidoz::uid_t>(f.user), frame);
        expected.push_back("12_2 " + ident_hex(f.ident) + " 2x2x4 rotation=0 rgba=false byte4=5");
    }
    EXPECT_EQ(record_lines(), expected);
}

// What the hub answers for commands 27 and 25 becomes the Vidoz answer; a reply without the
// command's state, of another command or none at all answers the _NOT_SET text. The hub gets
// the ident in its own command, the engine handle travelling as a field it does not declare.
TEST(VidozAdapterFrames, Commands27And25AnswerWhatTheHubAnswered) {
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.command, nullptr);
    using AllocReply =
        shm::to_shared_memory_11_alloc_shared_memory::ToSharedMemory11AllocSharedMemoryResponse;
    using RemoveReply =
        shm::to_shared_memory_12_remove_shared_memory::ToSharedMemory12RemoveSharedMemoryResponse;
    const auto reply_hex = [](auto answer) {
        ShmResponse reply;
        reply.to_shared_memory_client_response_either_data.emplace(std::move(answer));
        return StringByteShip::from_byte_to_string_url_safe(reply.encode_to_vec());
    };
    AllocReply alloc_success;
    auto& reader = alloc_success.to_shared_memory_response_either_state_data_11.emplace(
        std::in_place_index<0>);
    std::get<to_shared_memory_response_either_state_data_11::SuccessSharedMemory11Response>(reader)
        .value.reader_insert_result.reader_alloc_either_data_result.emplace(std::in_place_index<2>);
    std::get<reader_alloc_either_data_result::ErrorMessage>(
        *std::get<to_shared_memory_response_either_state_data_11::SuccessSharedMemory11Response>(
             reader)
             .value.reader_insert_result.reader_alloc_either_data_result)
        .value = "already made elsewhere";
    AllocReply alloc_failed;
    alloc_failed.to_shared_memory_response_either_state_data_11.emplace(std::in_place_index<1>);
    std::get<to_shared_memory_response_either_state_data_11::FailedSharedMemory11Response>(
        *alloc_failed.to_shared_memory_response_either_state_data_11)
        .value.error_message = "no room";
    RemoveReply remove_success;
    remove_success.to_shared_memory_response_either_state_data_12.emplace(std::in_place_index<0>);
    RemoveReply remove_failed;
    remove_failed.to_shared_memory_response_either_state_data_12.emplace(std::in_place_index<1>);
    std::get<to_shared_memory_response_either_state_data_12::FailedSharedMemory12Response>(
        *remove_failed.to_shared_memory_response_either_state_data_12)
        .value.error_message = "gone";
    const Ident ident = user_ident(7);
    Alloc27 alloc;
    alloc.engine_ptr = 0x77;
    alloc.shared_memory_field = ident;
    Remove25 remove;
    remove.engine_ptr = 0x77;
    remove.removing_shared_memory_ident = ident;
    const std::string not_set_11 = "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_11_NOT_SET err";
    const std::string not_set_12 = "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_12_NOT_SET err";
    const struct {
        const char* name;
        bool alloc;
        std::string reply;
        std::string outcome;
    } cases[] = {
        {"27 success", true, reply_hex(shm_resp::AAllocSharedMemory11Response{alloc_success}),
         "Success already made elsewhere"},
        {"27 failed", true, reply_hex(shm_resp::AAllocSharedMemory11Response{alloc_failed}),
         "no room"},
        {"27 no reply", true, "none", not_set_11},
        {"27 answer of 12", true,
         reply_hex(shm_resp::ARemoveSharedMemory12Response{remove_success}), not_set_11},
        {"27 without state", true, "5a00", not_set_11},
        {"25 success", false, reply_hex(shm_resp::ARemoveSharedMemory12Response{remove_success}),
         "Success"},
        {"25 failed", false, reply_hex(shm_resp::ARemoveSharedMemory12Response{remove_failed}),
         "gone"},
        {"25 no reply", false, "none", not_set_12},
    };
    for (const auto& c : cases) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no call that reads it runs meanwhile.
        ::setenv("VIDOZ_TEST_HUB_REPLY", c.reply.c_str(), 1);
        clear_record();
        std::string outcome;
        if (c.alloc) {
            const Response response = send<req::AAllocSharedMemory27Request>(entries, alloc);
            const auto& state = std::get<resp::AAllocSharedMemory27Response>(
                                    *response.to_live_vidoz_response_either_data)
                                    .value.to_vidoz_response_either_state_data_27;
            ASSERT_TRUE(state) << c.name;
            if (state->index() == 0) {
                const auto& result =
                    std::get<to_vidoz_response_either_state_data_27::SuccessVidoz27Response>(*state)
                        .value.reader_insert_result.reader_alloc_either_data_result;
                outcome =
                    "Success " +
                    (result && result->index() == 2
                         ? std::get<reader_alloc_either_data_result::ErrorMessage>(*result).value
                         : std::string("<other result>"));
            } else {
                outcome =
                    std::get<to_vidoz_response_either_state_data_27::FailedVidoz27Response>(*state)
                        .value.debug_message;
            }
        } else {
            const Response response = send<req::ARemoveSharedMemory25Request>(entries, remove);
            const auto& state = std::get<resp::ARemoveSharedMemory25Response>(
                                    *response.to_live_vidoz_response_either_data)
                                    .value.to_vidoz_response_either_state_data_25;
            ASSERT_TRUE(state) << c.name;
            outcome = state->index() == 0
                          ? "Success"
                          : std::get<to_vidoz_response_either_state_data_25::FailedVidoz25Response>(
                                *state)
                                .value.debug_message;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        // The hub got its own command with the same ident.
        const auto lines = record_lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        ASSERT_TRUE(lines[0].starts_with("11_0 ")) << lines[0];
        const auto bytes = StringByteShip::from_string_url_safe_to_byte(lines[0].substr(5));
        ASSERT_TRUE(bytes);
        const auto sent = ShmRequest::decode(*bytes);
        ASSERT_TRUE(sent) << c.name;
        const auto& command = *sent->to_shared_memory_client_request_either_data;
        ASSERT_EQ(command.index(), c.alloc ? 1u : 2u) << c.name;
        const Ident& carried =
            c.alloc
                ? std::get<
                      to_shared_memory_client_request_either_data::AAllocSharedMemory11Request>(
                      command)
                      .value.shared_memory_field
                : std::get<
                      to_shared_memory_client_request_either_data::ARemoveSharedMemory12Request>(
                      command)
                      .value.shared_memory_field;
        EXPECT_EQ(carried, ident) << c.name;
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no call that reads it runs meanwhile.
    ::unsetenv("VIDOZ_TEST_HUB_REPLY");
}

// A custom capture's pushes come back from the engine as capture frames of its custom source,
// which the observer hands to the frame store under VidozDeviceOther: the segment that another
// process wrote reaches the channel with its size and bytes.
TEST(VidozAdapterFrames, CustomCaptureFramesReachTheOtherDeviceChannel) {
    using Track45 =
        client::to_vidoz_45_create_custom_video_track::ToVidoz45CreateCustomVideoTrackRequest;
    using Capture47 = client::to_vidoz_47_custom_video_capture::ToVidoz47CustomVideoCaptureRequest;
    const Entries& entries = Entries::loaded();
    ASSERT_NE(entries.engine, 0u);
    Track45 track;
    track.engine_ptr = entries.engine;
    const Response made = send<req::ACreateCustomVideoTrack45Request>(entries, track);
    const auto& state =
        std::get<resp::ACreateCustomVideoTrack45Response>(*made.to_live_vidoz_response_either_data)
            .value.to_vidoz_response_either_state_data_45;
    ASSERT_TRUE(state && state->index() == 0) << made.debug_text();
    const std::int32_t id =
        std::get<to_vidoz_response_either_state_data_45::SuccessVidoz45Response>(*state)
            .value.video_track_id;
    screen_segment::write(entries.engine, static_cast<std::uint32_t>(id), 8, 4);
    clear_record();
    Capture47 capture;
    capture.engine_ptr = entries.engine;
    capture.video_track_id = id;
    capture.fps = 60;
    send<req::ACustomVideoCapture47Request>(entries, capture);
    // Byte 4 of the segment's pixels is 4 * 7 + 3.
    const std::string other =
        "12_2 " + ident_hex(device_ident(100)) + " 8x4x4 rotation=0 rgba=false byte4=31";
    EXPECT_TRUE(wait_record([&](const std::vector<std::string>& lines) {
        return count_starting(lines, other) >= 2;
    })) << test_support::read_text(record_path());
    capture.enable = false;
    send<req::ACustomVideoCapture47Request>(entries, capture);
    screen_segment::remove(entries.engine, static_cast<std::uint32_t>(id));
    for (const auto& line : record_lines()) {
        EXPECT_EQ(line, other);
    }
}

}  // namespace
