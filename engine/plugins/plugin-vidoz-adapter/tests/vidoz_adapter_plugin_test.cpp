// The Vidoz adapter as the command bridge reaches it: through the proxy stubs, which load the
// built library beside this program and hand it this process's registry; the entries' own
// results are read through their symbols in the loaded library. The stand-in engine is the same
// library in this process, so its call log shows what the adapter asked of it.

#include <dlfcn.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "entry_reply.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "screen_segment_writer.hpp"
#include "test_support.hpp"
#include "vidoz_sdk/vidoz_rtc_engine.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_google_proto/oneof.hpp"

namespace camera_device_config_command_either_data = ::vudo_google_proto::command::
    module_live_vidoz::to_vidoz_live_client::to_vidoz_44_camera_device_config::
        to_vidoz44_camera_device_config_request::camera_device_config_command_either_data;
namespace channel_case_media_option_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_21_update_channel_media_option::
        to_vidoz21_update_channel_media_option_request::channel_case_media_option_either_data;
namespace channel_ex_info_select_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_36_set_video_encode_configuration::
        to_vidoz36_set_video_encode_configuration_request::channel_ex_info_select_either_data;
namespace config_loop_back_case_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_26_config_loop_back_record::
        to_vidoz26_config_loop_back_record_request::config_loop_back_case_either_data;
namespace engine_pointer_either_data = vudo_google_proto::generic_shared::defined_ident::
    process_enabled_info::process_enabled_info::engine_pointer_either_data;
namespace join_channel_info_any =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_17_join_channel::to_vidoz17_join_channel_request::join_channel_info_any;
namespace leave_channel_type =
    ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
        to_vidoz_22_leave_channel::to_vidoz22_leave_channel_request::leave_channel_type;
namespace multiple_command_stream_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_43_set_vidoz_multiple_stream::
        to_vidoz43_set_vidoz_multiple_stream_request::multiple_command_stream_either_data;
namespace screen_capture_command_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_19_start_screen_capture::
        to_vidoz19_start_screen_capture_request::screen_capture_command_either_data;
namespace to_vidoz_response_either_state_data_11 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_11_debug_message::to_vidoz11_debug_message_response::
        to_vidoz_response_either_state_data_11;
namespace to_vidoz_response_either_state_data_13 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_13_alloc_rtc_engine::to_vidoz13_alloc_rtc_engine_response::
        to_vidoz_response_either_state_data_13;
namespace to_vidoz_response_either_state_data_18 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_18_get_screen_capture_source::
        to_vidoz18_get_screen_capture_source_response::to_vidoz_response_either_state_data_18;
namespace to_vidoz_response_either_state_data_42 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_42_get_vidoz_version::to_vidoz42_get_vidoz_version_response::
        to_vidoz_response_either_state_data_42;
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
using Role14 = client::to_vidoz_14_set_client_role::ToVidoz14SetClientRoleRequest;
using Join17 = client::to_vidoz_17_join_channel::ToVidoz17JoinChannelRequest;
using MediaOption =
    client::to_vidoz_17_join_channel::to_vidoz17_join_channel_request::ChannelMediaOption;
using Video15 = client::to_vidoz_15_enable_video::ToVidoz15EnableVideoRequest;
using Audio16 = client::to_vidoz_16_enable_audio::ToVidoz16EnableAudioRequest;
using Camera20 = client::to_vidoz_20_start_video_camera::ToVidoz20StartVideoCameraRequest;
using Stop24 = client::to_vidoz_24_stop_camera_capture::ToVidoz24StopCameraCaptureRequest;
using Encoder36 =
    client::to_vidoz_36_set_video_encode_configuration::ToVidoz36SetVideoEncodeConfigurationRequest;
using Orientation37 =
    client::to_vidoz_37_set_video_device_orientation::ToVidoz37SetVideoDeviceOrientationRequest;
using CameraConfig44 = client::to_vidoz_44_camera_device_config::ToVidoz44CameraDeviceConfigRequest;
using Loopback26 =
    client::to_vidoz_26_config_loop_back_record::ToVidoz26ConfigLoopBackRecordRequest;
using Indication28 =
    client::to_vidoz_28_enable_audio_volume_indication::ToVidoz28EnableAudioVolumeIndicationRequest;
using MuteRemote29 = client::to_vidoz_29_mute_remote_stream::ToVidoz29MuteRemoteStreamRequest;
using Sources18 =
    client::to_vidoz_18_get_screen_capture_source::ToVidoz18GetScreenCaptureSourceRequest;
using Screen19 = client::to_vidoz_19_start_screen_capture::ToVidoz19StartScreenCaptureRequest;
using StopScreen23 = client::to_vidoz_23_stop_screen_capture::ToVidoz23StopScreenCaptureRequest;
using Update21 =
    client::to_vidoz_21_update_channel_media_option::ToVidoz21UpdateChannelMediaOptionRequest;
using Leave22 = client::to_vidoz_22_leave_channel::ToVidoz22LeaveChannelRequest;
using Parameter34 = client::to_vidoz_34_set_engine_parameter::ToVidoz34SetEngineParameterRequest;
using Free38 = client::to_vidoz_38_free_vidoz_live_engine::ToVidoz38FreeVidozLiveEngineRequest;
using ProcessEnabledInfo =
    ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo;

// Holds the library's own entry functions, reached through their symbols, beside the result of the
// call through the stub that loads it. Tests read an entry's exact return code from here. The
// pointers stay null when the library could not be found after the warm-up, so the first test
// asserts on them before it calls through them.
struct Entries {
    decltype(&plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request) command;
    decltype(&plugin_c_vidoz_adapter_20_0_allow_process_video_buffer) allow_processing;
    std::int32_t warm_up;

    // Resolves the entries once per process. A function-local static is initialised under a lock,
    // so worker threads that send commands at the same time all see a finished struct. An early
    // return from the lambda leaves the function pointers null but still keeps the warm-up code,
    // which tells a failed load from a missing symbol.
    static const Entries& loaded() {
        static const Entries entries = [] {
            Entries out{};
            // The host's warm-up call: it loads the library and hands it the registry.
            out.warm_up = plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0);
            // The library is looked up beside the running program and not in the working
            // directory. Keeping one character past the last slash preserves the separator:
            // /a/b/some_test gives /a/b/, to which the file name is appended.
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
            // RTLD_NOLOAD returns a handle only when the library is already resident, so this
            // finds the copy the stub loaded and never brings in another one with its own globals.
            // The handle is not closed, so the addresses taken from it stay valid for the life of
            // the process.
            void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!library) return out;
            // The pointer type comes from the declared entry itself, so a changed signature in the
            // header changes the calls here at compile time. The symbol name is plain text,
            // though: a renamed entry shows up as a null pointer at run time.
            out.command = reinterpret_cast<decltype(out.command)>(
                dlsym(library, "plugin_c_vidoz_adapter_10_0_process_to_live_vidoz_client_request"));
            out.allow_processing = reinterpret_cast<decltype(out.allow_processing)>(
                dlsym(library, "plugin_c_vidoz_adapter_20_0_allow_process_video_buffer"));
            return out;
        }();
        return entries;
    }
};

using test_support::keep;

using Sent = test_support::Sent<Response>;

// Passes raw request bytes to the command entry and gathers both of its results: the returned code
// and the reply that the keep callback stores in sent.reply. An empty vector may have a null data
// pointer, so zero bytes are sent as a valid address with length 0, which keeps an empty request
// distinct from a null one.
Sent send_bytes(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kNoBytes = 0;
    Sent sent{};
    sent.result = Entries::loaded().command(bytes.empty() ? &kNoBytes : bytes.data(), bytes.size(),
                                            &sent.reply, &keep);
    return sent;
}

// The common path of the typed helpers below: wrap the command in its alternative of the request
// choice, encode it, send the bytes and return the decoded reply. Alt must be the request
// alternative that belongs to Value. The checks are EXPECT and not ASSERT because ASSERT needs a
// function returning void, so a failed call is recorded and the code still goes on to read the
// response.
template <class Alt, class Value>
Response send(Value value) {
    Request request;
    request.to_live_vidoz_request_either_data.emplace(Alt{std::move(value)});
    const Sent sent = send_bytes(request.encode_to_vec());
    EXPECT_EQ(sent.result, 0);
    EXPECT_TRUE(sent.reply.called);
    return sent.response();
}

// "Success", the Failed text, or what else the response held.
template <class Alt, class Message, class Either>
std::string outcome(const Response& response, vudo_google_proto::Optional<Either> Message::*state) {
    // Reduces a whole response to one comparable string. Each way of being wrong has its own text:
    // a reply for a different command, a reply without a state, and a failure with its message. A
    // single EXPECT_EQ on the string therefore shows which one happened. The member pointer
    // selects the state field, whose name differs from command to command.
    const auto& answer = response.to_live_vidoz_response_either_data;
    if (!answer || !std::holds_alternative<Alt>(*answer)) return "<another command's answer>";
    const auto& held = std::get<Alt>(*answer).value.*state;
    if (!held) return "<no state>";
    // Every state declares Success first and Failed second.
    using Failed = std::variant_alternative_t<1, Either>;
    // The type is taken by position, so a response whose choice listed Failed first would have its
    // answers swapped here. Whatever is not the second alternative counts as success.
    return std::holds_alternative<Failed>(*held) ? std::get<Failed>(*held).value.debug_message
                                                 : "Success";
}

// Defines one outcome function per command by pasting the number and the name. For 14 and
// ASetClientRole14 it yields outcome_14, which expects resp::ASetClientRole14Response and reads
// to_vidoz_response_either_state_data_14. The number therefore has to match both the answer
// alternative and the state field, or the expansion does not compile.
#define VIDOZ_OUTCOME(number, name, response_message)                                           \
    std::string outcome_##number(const Response& response) {                                    \
        return outcome<resp::name##Response>(                                                   \
            response, &client::response_message::to_vidoz_response_either_state_data_##number); \
    }
// The commands listed here are those whose state field can be named by number alone through the
// macro. Commands 43, 46 and 47 call the outcome template directly further down, and 13, 42 and 45
// are read by hand because their success carries a value the tests need.
VIDOZ_OUTCOME(11, ADebugMessage11, to_vidoz_11_debug_message::ToVidoz11DebugMessageResponse)
VIDOZ_OUTCOME(14, ASetClientRole14, to_vidoz_14_set_client_role::ToVidoz14SetClientRoleResponse)
VIDOZ_OUTCOME(15, AEnableVideo15, to_vidoz_15_enable_video::ToVidoz15EnableVideoResponse)
VIDOZ_OUTCOME(16, AEnableAudio16, to_vidoz_16_enable_audio::ToVidoz16EnableAudioResponse)
VIDOZ_OUTCOME(20, AStartVideoCamera20,
              to_vidoz_20_start_video_camera::ToVidoz20StartVideoCaptureResponse)
VIDOZ_OUTCOME(24, AStopCameraCapture24,
              to_vidoz_24_stop_camera_capture::ToVidoz24StopCameraCaptureResponse)
VIDOZ_OUTCOME(17, AJoinChannel17, to_vidoz_17_join_channel::ToVidoz17JoinChannelResponse)
VIDOZ_OUTCOME(25, ARemoveSharedMemory25,
              to_vidoz_25_remove_shared_memory::ToVidoz25RemoveSharedMemoryResponse)
VIDOZ_OUTCOME(27, AAllocSharedMemory27,
              to_vidoz_27_alloc_shared_memory::ToVidoz27AllocSharedMemoryResponse)
VIDOZ_OUTCOME(21, AUpdateChannelMediaOption21,
              to_vidoz_21_update_channel_media_option::ToVidoz21UpdateChannelMediaOptionResponse)
VIDOZ_OUTCOME(22, ALeaveChannel22, to_vidoz_22_leave_channel::ToVidoz22LeaveChannelResponse)
VIDOZ_OUTCOME(34, ASetEngineParameter34,
              to_vidoz_34_set_engine_parameter::ToVidoz34SetEngineParameterResponse)
VIDOZ_OUTCOME(
    36, ASetVideoEncodeConfiguration36,
    to_vidoz_36_set_video_encode_configuration::ToVidoz36SetVideoEncodeConfigurationResponse)
VIDOZ_OUTCOME(37, ASetVideoDeviceOrientation37,
              to_vidoz_37_set_video_device_orientation::ToVidoz37SetVideoDeviceOrientationResponse)
VIDOZ_OUTCOME(44, ACameraDeviceConfig44,
              to_vidoz_44_camera_device_config::ToVidoz44CameraDeviceConfigResponse)
VIDOZ_OUTCOME(26, AConfigLoopBackRecord26,
              to_vidoz_26_config_loop_back_record::ToVidoz26ConfigLoopBackRecordResponse)
VIDOZ_OUTCOME(
    28, AEnableAudioVolumeIndication28,
    to_vidoz_28_enable_audio_volume_indication::ToVidoz28EnableAudioVolumeIndicationResponse)
VIDOZ_OUTCOME(29, AMuteRemoteStream29,
              to_vidoz_29_mute_remote_stream::ToVidoz29MuteRemoteStreamResponse)
VIDOZ_OUTCOME(18, AGetScreenCaptureSource18,
              to_vidoz_18_get_screen_capture_source::ToVidoz18GetScreenCaptureSourceResponse)
VIDOZ_OUTCOME(19, AStartScreenCapture19,
              to_vidoz_19_start_screen_capture::ToVidoz19StartScreenCaptureResponse)
VIDOZ_OUTCOME(23, AStopScreenCapture23,
              to_vidoz_23_stop_screen_capture::ToVidoz23StopScreenCaptureResponse)
VIDOZ_OUTCOME(12, ASetVideoMirror12, to_vidoz_12_set_video_mirror::ToVidoz12SetVideoMirrorResponse)
VIDOZ_OUTCOME(38, AFreeVidozLiveEngine38,
              to_vidoz_38_free_vidoz_live_engine::ToVidoz38FreeVidozLiveEngineResponse)
#undef VIDOZ_OUTCOME

const auto& alloc_state(const Response& response) {
    // Returns a reference into the response it was given, so the caller must keep that response in
    // a named variable for as long as it uses the state. Unlike outcome, it has no fallback text:
    // the response must already hold the answer of command 13 with a state set.
    return std::get<resp::AAllocRtcEngine13Response>(*response.to_live_vidoz_response_either_data)
        .value.to_vidoz_response_either_state_data_13.value();
}

// Creates an engine through command 13 and returns its handle, or 0 after recording the failure
// with the response's text. Callers assert on a non-zero handle before going on. The process
// accepts one engine at a time, as the refused second initialize below shows, so each test has to
// free its engine or the next one cannot get its own.
std::uint64_t new_engine(std::optional<std::uint32_t> log_size = std::nullopt) {
    Alloc13 request;
    request.app_id = "app-1";
    request.log_file_vidoz_size_kb = log_size;
    request.init_video_manager = true;
    const Response response = send<req::AAllocRtcEngine13Request>(request);
    const auto& state = alloc_state(response);
    EXPECT_EQ(state.index(), 0u) << response.debug_text();
    return state.index() == 0
               ? std::get<to_vidoz_response_either_state_data_13::SuccessVidoz13Response>(state)
                     .value.engine_ptr
               : 0;
}

// Releases through command 38 and returns the answer as text. That text depends on the handle:
// zero, a released handle and one that was never issued are each answered differently, which the
// lifecycle test relies on.
std::string free_engine(std::uint64_t engine) {
    Free38 request;
    request.engine_ptr = engine;
    return outcome_38(send<req::AFreeVidozLiveEngine38Request>(request));
}

// One engine command of each kind, answered for `engine`.
std::string role(std::uint64_t engine, std::int32_t target = 1) {
    // Sets the client role. It serves both as a check of the conversion and as a cheap probe of
    // whether a handle still leads to a working engine, since an engine that has not joined any
    // channel accepts it too.
    Role14 request;
    request.engine_ptr = engine;
    request.target_client_role = target;
    return outcome_14(send<req::ASetClientRole14Request>(request));
}
// Joins through the plain or the Ex form, chosen by ex. Every join carries a token, so the channel
// test can search the logs for it afterwards. The options are taken by value and moved into the
// request; the default leaves every option unset, which the engine's log shows as options={}.
std::string join(std::uint64_t engine, bool ex, const char* channel, std::uint32_t user,
                 MediaOption options = {}) {
    Join17 request;
    request.engine_ptr = engine;
    request.token = "secret-token-17";
    request.join_option_field = std::move(options);
    if (ex) {
        // The choice is first given an empty alternative by index and then filled through its
        // type. Index and type must name the same alternative, because std::get throws when the
        // other one is held.
        request.join_channel_info_any.emplace(std::in_place_index<1>);
        std::get<join_channel_info_any::JoinInfoEx>(*request.join_channel_info_any).value = {
            channel, user};
    } else {
        request.join_channel_info_any.emplace(std::in_place_index<0>);
        std::get<join_channel_info_any::JoinInfo>(*request.join_channel_info_any).value = {channel,
                                                                                           user};
    }
    return outcome_17(send<req::AJoinChannel17Request>(request));
}
// Sends one fixed option change. The Ex form names channel side with uid 9, so it succeeds only
// after join was called with ex set and that same pair. The plain form turns the camera track off
// on the channel joined without a connection.
std::string update(std::uint64_t engine, bool ex) {
    Update21 request;
    request.engine_ptr = engine;
    auto& either = request.channel_case_media_option_either_data;
    if (ex) {
        either.emplace(std::in_place_index<1>);
        auto& option =
            std::get<channel_case_media_option_either_data::ChannelMediaExOptionField>(*either)
                .value;
        option.join_option_field.o_25_auto_subscribe_audio = false;
        option.channel_info_ex = {"side", 9};
    } else {
        either.emplace(std::in_place_index<0>);
        std::get<channel_case_media_option_either_data::ChannelMediaOptionField>(*either)
            .value.o_10_publish_camera_track = false;
    }
    return outcome_21(send<req::AUpdateChannelMediaOption21Request>(request));
}
// The plain form sets a single field, stop_all_effect, to false and leaves the others unset. The
// engine then logs stopAudioMixing=true and stopMicrophoneRecording=true, so an unset stop option
// arrives as true. The Ex form leaves the same side and 9 that update uses.
std::string leave(std::uint64_t engine, bool ex) {
    Leave22 request;
    request.engine_ptr = engine;
    if (ex) {
        request.leave_channel_type.emplace(std::in_place_index<1>);
        std::get<leave_channel_type::ChannelUserInfo>(*request.leave_channel_type).value = {"side",
                                                                                            9};
    } else {
        request.leave_channel_type.emplace(std::in_place_index<0>);
        std::get<leave_channel_type::LeaveChannelOrigin>(*request.leave_channel_type)
            .value.stop_all_effect = false;
    }
    return outcome_22(send<req::ALeaveChannel22Request>(request));
}
// Hands the text to the engine unchanged, including text that is no JSON. A refusal comes from the
// engine and appears as an err answer, which the channel test shows with a cut-off object.
std::string parameter(std::uint64_t engine, const char* text) {
    Parameter34 request;
    request.engine_ptr = engine;
    request.parameter_string = text;
    return outcome_34(send<req::ASetEngineParameter34Request>(request));
}

// Command 15 or 16 with alternative `which` of its switch (3: the connection form).
template <class Request, class Alt>
std::string media_switch(std::uint64_t engine, std::size_t which, bool value,
                         std::optional<std::pair<const char*, std::uint32_t>> connection) {
    // Within this template Request is the parameter, either Video15 or Audio16, and hides the
    // file's alias of the same name. The two messages have the same shape but different field
    // names, so the branches on the type are resolved at compile time; the discarded one would not
    // compile for the other message.
    Request request;
    request.engine_ptr = engine;
    // The lambda returns a reference, so the emplace calls below write into the request itself.
    // With a plain auto return type it would hand back a copy, and the request would be sent with
    // an empty choice.
    auto& either = [&]() -> auto& {
        if constexpr (std::is_same_v<Request, Video15>)
            return request.enable_video_either_data;
        else
            return request.enable_audio_either_data;
    }();
    switch (which) {
        case 0:
            either.emplace(std::in_place_index<0>, value);
            break;
        case 1:
            either.emplace(std::in_place_index<1>, value);
            break;
        case 2:
            either.emplace(std::in_place_index<2>, value);
            break;
        // Any value of which from 3 upwards lands here. The alternative is looked up by its field
        // number and not by its position, so adding another alternative to the messages does not
        // move this branch to a different one.
        default: {
            // The Ex form is field 10 of both requests' choice.
            using Ex = vudo_google_proto::OneofAlternativeOfNumber<
                10, typename std::remove_reference_t<decltype(either)>::value_type>;
            // emplace puts an empty Ex alternative into the choice and returns the variant that
            // holds it, so ex refers to the value inside the request and the assignments below are
            // what is sent.
            auto& ex = std::get<Ex>(either.emplace(Ex{})).value;
            if constexpr (std::is_same_v<Request, Video15>) {
                ex.mute_data_local_video_stream = value;
                // Without a connection the field stays unset, and the adapter then uses the plain
                // mute call on the engine. With one it uses the Ex call. The media test checks
                // both paths for video.
                if (connection)
                    ex.mute_local_video_ex_info = {{connection->first, connection->second}};
            } else {
                ex.mute_data_local_audio_stream = value;
                if (connection)
                    ex.mute_local_audio_ex_info = {connection->first, connection->second};
            }
        }
    }
    const Response response = send<Alt>(request);
    if constexpr (std::is_same_v<Request, Video15>)
        return outcome_15(response);
    else
        return outcome_16(response);
}
// Picks the video request and its matching alternative for media_switch. By the calls the engine
// logs, which selects the whole video module at 0, local video at 1, muting the local stream at 2
// and the form with an optional connection at 3.
std::string video(std::uint64_t engine, std::size_t which, bool value,
                  std::optional<std::pair<const char*, std::uint32_t>> connection = std::nullopt) {
    return media_switch<Video15, req::AEnableVideo15Request>(engine, which, value, connection);
}
// The audio counterpart of video, with the same numbering of which. The value keeps its sense per
// form: at 0 and 1 true enables, while at 2 and 3 true mutes.
std::string audio(std::uint64_t engine, std::size_t which, bool value,
                  std::optional<std::pair<const char*, std::uint32_t>> connection = std::nullopt) {
    return media_switch<Audio16, req::AEnableAudio16Request>(engine, which, value, connection);
}
// Starts a camera with a fixed 64x48 picture at 15 frames, so the expected log line varies only in
// source and device. The index counts from 1: index 1 becomes source 0 and index 2 source 1 in the
// engine's log.
std::string camera(std::uint64_t engine, std::int32_t index, std::string device) {
    Camera20 request;
    request.engine_ptr = engine;
    request.width = 64;
    request.height = 48;
    request.frame_rate = 15;
    request.index = index;
    request.device_id = std::move(device);
    return outcome_20(send<req::AStartVideoCamera20Request>(request));
}
// Stops the camera at the same index that camera started it with. An index without a running
// camera is refused by the engine with -3, while index 3 is answered with Success.
std::string stop_camera(std::uint64_t engine, std::int32_t index) {
    Stop24 request;
    request.engine_ptr = engine;
    request.camera_index_field = index;
    return outcome_24(send<req::AStopCameraCapture24Request>(request));
}

// Command 36 with the given codec, degradation and mirror values; `connection` 1 names the
// connection in the newer field (and a wrong one in the one-of), 2 only in the one-of.
std::string encoder(std::uint64_t engine, std::int32_t codec, std::int32_t degradation,
                    std::int32_t mirror, int connection) {
    // Builds an encoder request whose sizes and rates are fixed, so that each row varies only
    // codec, degradation, mirror and the place where the connection is named. The orientation mode
    // is sent as 3 every time and reaches the engine as 0, which the shared tail of the expected
    // lines records.
    Encoder36 request;
    request.engine_ptr = engine;
    request.codec_type_field = codec;
    request.width = 320;
    request.height = 180;
    request.frame_rate = 15;
    request.bit_rate = 400;
    request.min_bit_rate = 100;
    request.orientation_mode_enum_field = 3;
    request.degradation_preference_field = degradation;
    request.mirror_mode_type_field = mirror;
    auto& either = request.channel_ex_info_select_either_data;
    if (connection == 0) {
        either.emplace(std::in_place_index<0>, true);
    } else {
        either.emplace(std::in_place_index<1>);
        // For connection 1 the one-of names a channel that was never joined while the newer field
        // names side. If the adapter read the one-of first, the engine would refuse the call, so a
        // Success proves which field takes precedence.
        std::get<channel_ex_info_select_either_data::ChannelExInfo>(*either).value = {
            connection == 1 ? "elsewhere" : "side", 9};
        if (connection == 1) request.video_config_channel_ex_info = {{"side", 9}};
    }
    return outcome_36(send<req::ASetVideoEncodeConfiguration36Request>(request));
}
// The device value picks the engine call: 1 goes to the camera orientation, 2 to the screen
// orientation, and 3 is answered with Success. Source and degrees are sent as raw numbers so that
// values outside the known ones can be tried.
std::string orientation(std::uint64_t engine, std::int32_t device, std::int32_t source,
                        std::int32_t degrees) {
    Orientation37 request;
    request.engine_ptr = engine;
    request.video_device_enum = device;
    request.video_source_type_field = source;
    request.video_orientation_field = degrees;
    return outcome_37(send<req::ASetVideoDeviceOrientation37Request>(request));
}
// Width and height are left unset and arrive as 0x0 in the engine's capture format, next to the 15
// frames that are set. The device name decides whether the engine accepts the configuration.
std::string camera_config(std::uint64_t engine, const char* device) {
    CameraConfig44 request;
    request.engine_ptr = engine;
    request.camera_device_config_command_either_data.emplace(std::in_place_index<0>);
    auto& command =
        std::get<
            camera_device_config_command_either_data::CameraSetCaptureConfigurationFieldCommand>(
            *request.camera_device_config_command_either_data)
            .value;
    command.camera_device_id = device;
    command.frame_per_second = 15;
    command.follow_encode_dimension_ratio = true;
    return outcome_44(send<req::ACameraDeviceConfig44Request>(request));
}

using Connection = std::optional<std::pair<const char*, std::uint32_t>>;

// Sends the switch form of command 26. Leaving out the device shows as device=<default> in the
// engine's log, and giving a connection moves the request to the Ex call.
std::string loopback(std::uint64_t engine, bool enable, std::optional<std::string> device,
                     Connection connection) {
    Loopback26 request;
    request.engine_ptr = engine;
    request.config_loop_back_case_either_data.emplace(std::in_place_index<0>);
    auto& command = std::get<config_loop_back_case_either_data::SwitchCommandField>(
                        *request.config_loop_back_case_either_data)
                        .value;
    command.enable_loop_back = enable;
    command.device_name = std::move(device);
    if (connection) command.loop_back_ex_info = {{connection->first, connection->second}};
    return outcome_26(send<req::AConfigLoopBackRecord26Request>(request));
}
// The volume is the other alternative of the same command 26, so a request carries either a switch
// or a volume and never both. Range checking happens in the engine: 0 passes and 101 is refused
// with -2.
std::string loopback_volume(std::uint64_t engine, std::uint32_t volume) {
    Loopback26 request;
    request.engine_ptr = engine;
    request.config_loop_back_case_either_data.emplace(std::in_place_index<1>, volume);
    return outcome_26(send<req::AConfigLoopBackRecord26Request>(request));
}
// The vad flag is optional on the wire. Leaving it out reaches the engine as vad=false, the same
// as sending false, so only a row that sends true shows that the flag is carried over at all.
std::string indication(std::uint64_t engine, std::int32_t interval, std::optional<bool> vad,
                       Connection connection) {
    Indication28 request;
    request.engine_ptr = engine;
    request.interval_ms = interval;
    request.smooth = 3;
    if (vad) request.report_vad_message_data = {{*vad}};
    if (connection)
        request.enable_volume_indication_ex_info = {{connection->first, connection->second}};
    return outcome_28(send<req::AEnableAudioVolumeIndication28Request>(request));
}
// Audio and video share one request, and the alternative that holds the user id says which stream
// is meant. The user id may be 0: an alternative that holds zero is still present, so the adapter
// makes the call for uid=0 instead of treating it as missing.
std::string mute_remote(std::uint64_t engine, bool audio, std::uint32_t user,
                        Connection connection) {
    MuteRemote29 request;
    request.engine_ptr = engine;
    if (audio)
        request.remote_info.emplace(std::in_place_index<0>, user);
    else
        request.remote_info.emplace(std::in_place_index<1>, user);
    request.mute = true;
    if (connection) request.mute_remote_stream_ex_info = {{connection->first, connection->second}};
    return outcome_29(send<req::AMuteRemoteStream29Request>(request));
}

// Command 19 in the classical form (display or window id) or, for `index` set, the configured
// form into that screen slot; both with a 64 x 48 capture excluding window 0x1002.
std::string screen(std::uint64_t engine, std::optional<std::int32_t> index, bool window,
                   std::uint64_t id) {
    // One helper covers both forms of command 19. An unset index selects the classical form and a
    // set one the configured form. In both, window decides whether id is sent as a window id or,
    // narrowed to 32 bits, as a display id.
    Screen19 request;
    request.engine_ptr = engine;
    auto& either = request.screen_capture_command_either_data;
    // Generic so that the same four settings go into the parameter block of either form. The forms
    // treat the excluded window differently: the classical calls reach the engine with exclude=[],
    // the configured one with exclude=[0x1002].
    const auto fill = [](auto& parameter) {
        parameter.width = 64;
        parameter.height = 48;
        parameter.frame_rate = 5;
        parameter.exclude_window_list = {0x1002};
    };
    if (!index) {
        either.emplace(std::in_place_index<0>);
        auto& classical =
            std::get<screen_capture_command_either_data::CaptureScreenClassical>(*either).value;
        fill(classical.screen_parameter_capture);
        classical.region_rectangle_classical = {1, 2, 30, 40};
        if (window)
            classical.share_type.emplace(std::in_place_index<1>, id);
        else
            classical.share_type.emplace(std::in_place_index<0>, static_cast<std::uint32_t>(id));
    } else {
        either.emplace(std::in_place_index<1>);
        auto& beta = std::get<screen_capture_command_either_data::CaptureScreenBeta>(*either).value;
        beta.screen_shared_index = *index;
        auto& config = beta.screen_capture_config;
        config.is_capture_window = window;
        if (window)
            config.window_id = id;
        else
            config.display_id = static_cast<std::uint32_t>(id);
        // This rectangle arrives as the engine's screenRect, 0,0 64x48, while its regionRect stays
        // 0,0 0x0. The classical form's rectangle arrives as region instead, which is why the two
        // forms use different numbers.
        config.region_rectangle = {0, 0, 64, 48};
        fill(config.parameter);
    }
    return outcome_19(send<req::AStartScreenCapture19Request>(request));
}
// Stops the capture in a slot, with slot 1 becoming source 2 and slot 2 source 3. It also ends a
// capture started in the classical form, since that form occupies the first slot.
std::string stop_screen(std::uint64_t engine, std::int32_t index) {
    StopScreen23 request;
    request.engine_ptr = engine;
    request.screen_index_field = index;
    return outcome_23(send<req::AStopScreenCapture23Request>(request));
}

// Looks for an exact whole line, result included, so a call that reached the engine but ended
// differently does not count. It says nothing about order or repetition and matches lines from
// earlier steps as well. Tests therefore clear the call log first and compare its size where the
// number of calls matters.
bool logged(const std::string& line) {
    const auto log = vidoz::standin::call_log();
    return std::ranges::find(log, line) != log.end();
}

// Reads bytes with protoc and the schema files, which is independent of the C++ decoder in this
// program: an encoder and a decoder that share one mistake would agree with each other but not
// with protoc. The message goes through a file because protoc --decode reads standard input. The
// scratch directory has to live until the command has finished.
std::string protoc_decode(const std::vector<std::uint8_t>& bytes) {
    test_support::ScratchDirectory scratch;
    test_support::write_text(scratch / "in.bin", std::string(bytes.begin(), bytes.end()));
    return test_support::run_command(
        std::string(VIRAV_PROTOC) +
        " --decode=command.module_live_vidoz.to_vidoz_live_client.command_to_vidoz_live_client."
        "CommandToVidozLiveClientResponse -I" +
        VIRAV_PROTO_ROOT +
        " proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/"
        "command_to_vidoz_live_client.proto < " +
        (scratch / "in.bin"));
}

// The malformed requests of every request entry are the table of tests/e2e/live_adapters.
TEST(VidozAdapterEntry, LoadsThroughItsStubAndTheProcessingSwitchAnswersItsCodes) {
    // Runs the warm-up through loaded before anything else. The assertions stop the test when the
    // library is missing, because the calls below would otherwise go through null pointers.
    const Entries& entries = Entries::loaded();
    ASSERT_EQ(entries.warm_up, 0);
    ASSERT_NE(entries.command, nullptr);
    // The processing switch: codes before any engine is looked up.
    static constexpr std::uint8_t kNoBytes = 0;
    // Pointer and length are checked apart from each other: a null pointer with a length gives one
    // code, a valid pointer with length 0 another. The rows differ in exactly one of the two, so
    // swapped checks in the entry would be noticed.
    EXPECT_EQ(entries.allow_processing(nullptr, 3), -12);
    EXPECT_EQ(entries.allow_processing(&kNoBytes, 0), -14);
    ProcessEnabledInfo unknown;
    unknown.engine_pointer_either_data.emplace(std::in_place_index<0>);
    std::get<engine_pointer_either_data::EnginePointerVidoz>(*unknown.engine_pointer_either_data)
        .value = 0xDEAD0000;
    // A well-formed message with a handle that no engine has gets past the argument checks and the
    // decoding and fails only at the lookup, which has its own code. The encoded bytes are kept in
    // a variable because the entry is given a bare pointer into them.
    const auto unknown_bytes = unknown.encode_to_vec();
    EXPECT_EQ(entries.allow_processing(unknown_bytes.data(), unknown_bytes.size()), -124);
}

// No command hub beside this program: commands 27 and 25 answer that export 12_5 did not reach
// it, whatever the engine handle.
TEST(VidozAdapterEntry, SharedMemoryCommandsAnswerAnUnreachableCommandHub) {
    // The message carries the name of the export that could not be reached and the code it
    // returned. Command 27 is sent with a made-up handle and command 25 with none set, and both
    // give the same text, so the handle plays no part in this answer.
    const std::string unreached =
        "plugin_g_vidoz_adapter_12_5_shared_memory_wrapped_command err: -1";
    client::to_vidoz_27_alloc_shared_memory::ToVidoz27AllocSharedMemoryRequest alloc;
    alloc.engine_ptr = 0x1234;
    EXPECT_EQ(outcome_27(send<req::AAllocSharedMemory27Request>(alloc)), unreached);
    client::to_vidoz_25_remove_shared_memory::ToVidoz25RemoveSharedMemoryRequest remove;
    EXPECT_EQ(outcome_25(send<req::ARemoveSharedMemory25Request>(remove)), unreached);
}

TEST(VidozAdapterEntry, Commands10To12AnswerBuildInformationTheEchoAndDeprecation) {
    // The handle belongs to no engine, yet the answer is about deprecation and not about the
    // handle. The adapter therefore settles this command before it looks up an engine.
    client::to_vidoz_12_set_video_mirror::ToVidoz12SetVideoMirrorRequest mirror;
    mirror.engine_ptr = 0xDEAD0000;
    EXPECT_EQ(outcome_12(send<req::ASetVideoMirror12Request>(mirror)), "command deprecated");
    Request version;
    version.to_live_vidoz_request_either_data.emplace(req::AGetVersion10Request{});
    const Sent sent = send_bytes(version.encode_to_vec());
    ASSERT_EQ(sent.result, 0);
    // The reply goes to protoc exactly as the library wrote it, not after a round trip through
    // this program's own types. That checks the field names and numbers on the wire along with the
    // build target.
    const std::string decoded = protoc_decode(sent.reply.bytes);
    EXPECT_NE(decoded.find("a_get_version_10_response {"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("compiled_target_string: \"x86_64-unknown-linux-gnu\""),
              std::string::npos)
        << decoded;
    client::to_vidoz_11_debug_message::ToVidoz11DebugMessageRequest ping;
    ping.debug_message = "ping";
    const Response echo = send<req::ADebugMessage11Request>(ping);
    EXPECT_EQ(outcome_11(echo), "Success");
    const auto& state =
        std::get<resp::ADebugMessage11Response>(*echo.to_live_vidoz_response_either_data)
            .value.to_vidoz_response_either_state_data_11.value();
    // The prefix shows that the text passed through the adapter and was answered there: a reply
    // that merely repeated the request would read ping.
    EXPECT_EQ(std::get<to_vidoz_response_either_state_data_11::SuccessVidoz11Response>(state)
                  .value.debug_message,
              "reply from c++: ping");
}

// Follows one engine through its whole life and then asks about its handle. The order matters: the
// second allocation needs the first engine alive, the checks for a released handle need it freed,
// and the last allocation shows that a release makes room for a new engine.
TEST(VidozAdapterLifecycle, EnginesAreMadeFreedAndRefusedByHandle) {
    vidoz::standin::clear_call_log();
    const std::uint64_t engine = new_engine(8192);
    ASSERT_NE(engine, 0u);
    // Every integer up to 2^53, 9007199254740992, has an exact double. A handle under that bound
    // keeps all of its digits when it passes through a language or format whose numbers are
    // doubles.
    EXPECT_LT(engine, std::uint64_t{1} << 53);
    const auto log = vidoz::standin::call_log();
    // The initialize line is checked in two pieces because the directory in front of
    // extern-live-custom-vidoz depends on the machine. What surrounds the path pins the defaults
    // of unset fields, such as channelProfile=1, and the log size that was asked for.
    const auto initialize = std::ranges::find_if(
        log, [](const std::string& line) { return line.starts_with("initialize "); });
    ASSERT_NE(initialize, log.end());
    EXPECT_NE(initialize->find("appId=app-1 channelProfile=1 audioScenario=0 "
                               "areaCode=0xFFFFFFFF logFile="),
              std::string::npos)
        << *initialize;
    EXPECT_NE(initialize->find("/extern-live-custom-vidoz/vidoz-live.log logSizeKB=8192 "
                               "logLevel=1 handler=event_handler_ex -> 0"),
              std::string::npos)
        << *initialize;
    EXPECT_TRUE(logged("queryInterface iid=4 -> 0"));
    EXPECT_TRUE(logged("registerVideoFrameObserver observer -> 0"));
    EXPECT_TRUE(logged("queryInterface iid=2 -> 0")) << "video manager asked for";
    EXPECT_FALSE(logged("queryInterface iid=1 -> 0")) << "audio manager not asked for";

    // A second engine while the first lives: the process's engine refuses a second initialize,
    // and the failed command leaves the first engine working.
    Alloc13 second;
    second.app_id = "app-2";
    const Response refused = send<req::AAllocRtcEngine13Request>(second);
    const auto& refused_state = alloc_state(refused);
    ASSERT_EQ(refused_state.index(), 1u);
    // The engine's code appears twice in a failure: at the end of the text, behind the names of
    // the steps it passed through, and as a number of its own. Both are compared, since they are
    // filled separately and a caller may read either one.
    EXPECT_EQ(std::get<to_vidoz_response_either_state_data_13::FailedVidoz13Response>(refused_state)
                  .value.debug_message,
              "c_13_alloc_live_engine_ptr_step_0 err: initialize err: initialize err: -5");
    EXPECT_EQ(std::get<to_vidoz_response_either_state_data_13::FailedVidoz13Response>(refused_state)
                  .value.vidoz_error_code,
              -5);
    // The same answer as protoc reads it.
    const std::string decoded = protoc_decode(refused.encode_to_vec());
    // These bytes come from encoding the decoded response again, unlike the version check above,
    // which passes on the library's own bytes. What protoc confirms here is this program's encoder
    // and the field names of the failure.
    EXPECT_NE(decoded.find("failed_vidoz_13_response {"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("vidoz_error_code: -5"), std::string::npos) << decoded;
    // The refused allocation must clean up after itself without touching the engine that was there
    // before. A release of the shared engine in the failure path would make this command fail.
    EXPECT_EQ(role(engine), "Success");

    // Three answers follow one another: a null handle is named as such, the first release
    // succeeds, and the second finds a known handle whose engine is gone. The handle is thus
    // remembered after the release, which is what separates it from an unknown one.
    EXPECT_EQ(free_engine(0), "engine pointer null");
    EXPECT_EQ(free_engine(engine), "Success");
    EXPECT_FALSE(vidoz::standin::engine_alive());
    EXPECT_EQ(free_engine(engine), "vidoz_live_engine_ex pointer null");

    // After release every command but 22 and 38 answers the same text; an unknown handle is
    // never followed.
    const std::vector<std::function<std::string(std::uint64_t)>> commands = {
        [](std::uint64_t e) { return role(e); },
        [](std::uint64_t e) { return join(e, false, "room", 1); },
        [](std::uint64_t e) { return join(e, true, "side", 9); },
        [](std::uint64_t e) { return update(e, false); },
        [](std::uint64_t e) { return update(e, true); },
        [](std::uint64_t e) { return parameter(e, "{}"); },
    };
    // Commands for both the plain and the Ex forms are tried on the released handle, because each
    // has its own path to the engine. None may reach it, and each has to give the same words.
    for (const auto& command : commands) {
        EXPECT_EQ(command(engine), "vidoz live engine released");
    }
    EXPECT_EQ(leave(engine, false), "vidoz_live_engine_ex null");
    // Three kinds of handle that were never issued: zero, one eight bytes past a real handle, and
    // an arbitrary number. The one next to the real handle would be easy to follow as a pointer
    // into live memory, so the answer has to come from a lookup. The number in the text is
    // decimal.
    for (const std::uint64_t unknown : {std::uint64_t{0}, engine + 8, std::uint64_t{0xDEAD0000}}) {
        const std::string text =
            "engine pointer is no engine of this process: " + std::to_string(unknown);
        for (const auto& command : commands) {
            EXPECT_EQ(command(unknown), text);
        }
        EXPECT_EQ(leave(unknown, true), text);
        // A zero handle has its own answer from command 38, checked above, so the shared text is
        // expected from the release only for the other two.
        if (unknown != 0) {
            EXPECT_EQ(free_engine(unknown), text);
        }
    }

    // After a release the next command 13 makes a new engine, with the default log size.
    vidoz::standin::clear_call_log();
    const std::uint64_t next = new_engine();
    ASSERT_NE(next, 0u);
    // The new engine must not get the old handle back. If it did, a caller still holding the
    // released handle would reach the new engine instead of being told that its own is gone.
    EXPECT_NE(next, engine);
    EXPECT_TRUE(std::ranges::any_of(vidoz::standin::call_log(), [](const std::string& line) {
        return line.starts_with("initialize ") &&
               line.find(" logSizeKB=4096 ") != std::string::npos;
    }));
    EXPECT_EQ(free_engine(next), "Success");
}

// Command 13 does its work in steps, and here the engine object already exists when initialize
// refuses. The answer names the step; what matters beyond it is that nothing stays behind, as the
// next allocation in this process would otherwise be refused.
TEST(VidozAdapterLifecycle, ACommand13FailingAfterCreationReleasesTheEngine) {
    const struct {
        const char* app_id;
        std::optional<std::int32_t> profile;
        const char* text;
    } cases[] = {
        {"", std::nullopt,
         "c_13_alloc_live_engine_ptr_step_0 err: initialize err: initialize err: -101"},
    };
    for (const auto& c : cases) {
        Alloc13 request;
        request.app_id = c.app_id;
        request.set_default_channel_profile = c.profile;
        const Response response = send<req::AAllocRtcEngine13Request>(request);
        const auto& state = alloc_state(response);
        ASSERT_EQ(state.index(), 1u);
        EXPECT_EQ(std::get<to_vidoz_response_either_state_data_13::FailedVidoz13Response>(state)
                      .value.debug_message,
                  c.text);
        // Both are needed: the engine object could be gone while a thread it had started still
        // runs. They are checked after every row, so the failure is pinned to the case that caused
        // it.
        EXPECT_FALSE(vidoz::standin::engine_alive()) << c.text;
        EXPECT_EQ(vidoz::standin::running_thread_count(), 0);
    }
}

// The engine log file that the last initialize named.
std::string engine_log_file() {
    // Scans from the oldest line and returns at the first initialize it meets. The call log
    // therefore has to be cleared before the engine of interest is made, as the channel test does.
    // Without such a line the result is empty, which the caller's check on the ending of the path
    // catches.
    for (const auto& line : vidoz::standin::call_log()) {
        if (!line.starts_with("initialize ")) continue;
        // Eight is the length of logFile=, so at points to the first character of the path. The
        // path ends at the next space, so logFile=/tmp/x.log logSizeKB=4096 gives /tmp/x.log, and
        // a directory with a space in its name would be cut there.
        const std::size_t at = line.find("logFile=") + 8;
        return line.substr(at, line.find(' ', at) - at);
    }
    return "";
}

TEST(VidozAdapterChannel, CommandsReachTheEngineWithConvertedArgumentsAndNoToken) {
    vidoz::standin::clear_call_log();
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    // The path has to be read now, because the next lines clear the call log and with it the
    // initialize line that names the file.
    const std::string log_file = engine_log_file();
    ASSERT_TRUE(log_file.ends_with("/extern-live-custom-vidoz/vidoz-live.log")) << log_file;
    vidoz::standin::clear_call_log();
    // The adapter writes its own log lines to standard output. The capture has to begin before the
    // table below, since building the table is what sends the commands.
    testing::internal::CaptureStdout();
    // The options mix values that pass through with values that are replaced. Role 2 stays 2,
    // while stream type 2 reaches the engine as 0 and channel profile 7 as 1. The token in the
    // options is separate from the one in the join request, so each can be searched for in the
    // logs.
    MediaOption options;
    options.o_10_publish_camera_track = true;
    options.o_30_client_role_type = 2;
    options.o_32_default_video_stream_type = 2;
    options.o_33_channel_profile = 7;
    options.o_36_token = "secret-token-36";
    MediaOption deprecated_only;
    // A deprecated option on its own is accepted and dropped: the join succeeds and the engine
    // sees options={}.
    deprecated_only.o_19_publish_custom_audio_track_aec_deprecated = true;
    // The commands run while this table is built, not in the loop below. A braced list is
    // evaluated from first to last, so the rows are a script: the second plain join is refused
    // because the first holds, the Ex rows need side joined, and the second leave fails because
    // the first has already left. Moving a row changes the answers of others.
    const struct {
        const char* what;
        std::string answer;
        const char* expected;
        const char* call;
    } cases[] = {
        {"role 2", role(engine, 2), "Success", "setClientRole 2 -> 0"},
        {"join", join(engine, false, "room", 7, options), "Success",
         "joinChannel token=<set> channel=room uid=7 options={publishCameraTrack=true, "
         "clientRoleType=2, defaultVideoStreamType=0, channelProfile=1, token=<set>} -> 0"},
        {"join twice", join(engine, false, "other", 8), "joinChannel err: -17",
         "joinChannel token=<set> channel=other uid=8 options={} -> -17"},
        {"join ex", join(engine, true, "side", 9, deprecated_only), "Success",
         "joinChannelEx token=<set> connection={channel=side, uid=9} options={} handler=engine "
         "-> 0"},
        {"update", update(engine, false), "Success",
         "updateChannelMediaOptions options={publishCameraTrack=false} -> 0"},
        {"update ex", update(engine, true), "Success",
         "updateChannelMediaOptionsEx options={autoSubscribeAudio=false} connection={channel=side, "
         "uid=9} -> 0"},
        {"parameters", parameter(engine, R"({"che.video.fps":15})"), "Success",
         R"(setParameters {"che.video.fps":15} -> 0)"},
        {"parameters not JSON", parameter(engine, "{che"), "setParameters err: -2",
         "setParameters {che -> -2"},
        {"leave ex", leave(engine, true), "Success",
         "leaveChannelEx connection={channel=side, uid=9} -> 0"},
        {"leave", leave(engine, false), "Success",
         "leaveChannel stopAudioMixing=true stopAllEffect=false stopMicrophoneRecording=true -> 0"},
        {"leave unjoined", leave(engine, false), "leave channel err: -18",
         "leaveChannel stopAudioMixing=true stopAllEffect=false stopMicrophoneRecording=true -> "
         "-18"},
        {"role 3", role(engine, 3), "Success", "setClientRole 2 -> 0"},
    };
    // Ends the capture before the checks, so that messages of failing checks reach the real output
    // and do not end up in the text being searched.
    const std::string adapter_log = testing::internal::GetCapturedStdout();
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
        EXPECT_TRUE(logged(c.call)) << c.what << ": " << c.call;
    }
    // The log was cleared after the engine had been created, so this interface was asked for by
    // one of the commands in the table and not during allocation.
    EXPECT_TRUE(logged("queryInterface iid=3 -> 0"));
    // Neither log holds a token's value; the adapter's request lines name the fields.
    EXPECT_NE(adapter_log.find("command case: 17"), std::string::npos);
    // Finding the field's name proves that the options were written to the log at all. Without it,
    // the absence of the token's value in the next check could simply mean that nothing had been
    // logged.
    EXPECT_NE(adapter_log.find("o_36_token"), std::string::npos);
    EXPECT_EQ(adapter_log.find("secret-token"), std::string::npos);
    for (const auto& line : vidoz::standin::call_log()) {
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    }
    EXPECT_EQ(free_engine(engine), "Success");
    // The engine's own file is a third place where a token could appear, after the adapter's
    // output and the call log. The join line is looked for first, so that an empty or wrong file
    // cannot pass the check on the token.
    const std::string engine_log = test_support::read_text(log_file);
    EXPECT_NE(engine_log.find("joinChannel token=<set> channel=room uid=7"), std::string::npos);
    EXPECT_EQ(engine_log.find("secret-token"), std::string::npos);
}

TEST(VidozAdapterMedia, LocalMediaAndCamerasFollowTheirSwitches) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    // The Ex mute for audio below needs a joined connection of this name and user. The log is
    // cleared afterwards, so that it holds nothing but the table's calls.
    ASSERT_EQ(join(engine, true, "side", 9), "Success");
    vidoz::standin::clear_call_log();
    // The two lengths sit on either side of a limit. An id of 511 bytes is passed on, and the
    // engine refuses it with -2 as an unknown device; with 512 the adapter refuses it itself, and
    // its text gives the length and the limit.
    const std::string long_id(511, 'c');
    const std::string too_long_id(512, 'c');
    // Building the table runs the rows in order, and the camera rows depend on it. Both cameras
    // are started, starting the first again gives -5, and stopping the second works once and then
    // gives -3. A null call means that the log is not checked for that row; it does not claim that
    // the engine was left alone.
    const struct {
        const char* what;
        std::string answer;
        const char* expected;
        const char* call;
    } cases[] = {
        {"video off", video(engine, 0, false), "Success", "disableVideo -> 0"},
        {"video on", video(engine, 0, true), "Success", "enableVideo -> 0"},
        {"local video", video(engine, 1, true), "Success", "enableLocalVideo true -> 0"},
        {"mute video", video(engine, 2, true), "Success", "muteLocalVideoStream true -> 0"},
        {"mute video, no connection", video(engine, 3, false), "Success",
         "muteLocalVideoStream false -> 0"},
        {"mute video, unjoined connection", video(engine, 3, true, {{"elsewhere", 1}}),
         "muteLocalVideoStreamEx err: -3",
         "muteLocalVideoStreamEx true connection={channel=elsewhere, uid=1} -> -3"},
        {"audio off", audio(engine, 0, false), "Success", "disableAudio -> 0"},
        {"local audio", audio(engine, 1, false), "Success", "enableLocalAudio false -> 0"},
        {"mute audio", audio(engine, 2, true), "Success", "muteLocalAudioStream true -> 0"},
        {"mute audio, connection", audio(engine, 3, true, {{"side", 9}}), "Success",
         "muteLocalAudioStreamEx true connection={channel=side, uid=9} -> 0"},
        {"second camera", camera(engine, 2, "standin-camera-b"), "Success",
         "startCameraCapture source=1 device=standin-camera-b format=64x48@15 -> 0"},
        {"first camera, current device", camera(engine, 1, ""), "Success",
         "startCameraCapture source=0 device= format=64x48@15 -> 0"},
        {"first camera again", camera(engine, 1, ""),
         "startCameraCapture VIDEO_SOURCE_CAMERA err: -5",
         "startCameraCapture source=0 device= format=64x48@15 -> -5"},
        {"511-byte unknown id", camera(engine, 2, long_id),
         "startCameraCapture VIDEO_SOURCE_CAMERA_SECONDARY err: -2", nullptr},
        {"512-byte id", camera(engine, 1, too_long_id), "MAX_DEVICE_ID_LENGTH err: 512, 512",
         nullptr},
        {"camera 3", camera(engine, 3, ""), "Success", nullptr},
        {"stop second", stop_camera(engine, 2), "Success", "stopCameraCapture source=1 -> 0"},
        {"stop second again", stop_camera(engine, 2), "stopSecondaryCameraCapture err: -3",
         "stopCameraCapture source=1 -> -3"},
        {"stop camera 3", stop_camera(engine, 3), "Success", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
        if (c.call) {
            EXPECT_TRUE(logged(c.call)) << c.what << ": " << c.call;
        }
    }
    // Only the first camera still runs, beside the event thread; release ends both.
    EXPECT_EQ(vidoz::standin::running_thread_count(), 2);
    EXPECT_EQ(free_engine(engine), "Success");
    EXPECT_EQ(vidoz::standin::running_thread_count(), 0);
}

TEST(VidozAdapterVideo, EncoderOrientationAndCaptureValuesAreConverted) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    ASSERT_EQ(join(engine, true, "side", 9), "Success");
    vidoz::standin::clear_call_log();
    // The part of the encoder line that is the same for every row, taken from the fixed values in
    // encoder. It ends in orientationMode=0 although the helper sends 3, so each encoder row also
    // checks that conversion.
    const char* tail =
        " dimensions=320x180 frameRate=15 bitrate=400 minBitrate=100 orientationMode=0";
    // The rows pair values that are known with values that are not. Codec 5 becomes 13 and 4
    // becomes 0, while 12 and 20 stay; degradation 100 stays and 4 becomes 0; mirror 7 becomes 0.
    // For orientation, source 111 becomes 11 and 45 degrees becomes 0, while 90 and 180 are kept.
    // An empty call string skips the log check.
    const struct {
        const char* what;
        std::string answer;
        const char* expected;
        std::string call;
    } cases[] = {
        {"VP9, kept degradation", encoder(engine, 5, 100, 2, 0), "Success",
         std::string("setVideoEncoderConfiguration codec=13") + tail +
             " degradation=100 mirror=2 encodingPreference=-1 compressionPreference=-1 "
             "encodeAlpha=false -> 0"},
        {"codec 4, degradation 4, mirror 7", encoder(engine, 4, 4, 7, 0), "Success",
         std::string("setVideoEncoderConfiguration codec=0") + tail +
             " degradation=0 mirror=0 encodingPreference=-1 compressionPreference=-1 "
             "encodeAlpha=false -> 0"},
        {"newer connection first", encoder(engine, 12, 1, 1, 1), "Success",
         std::string("setVideoEncoderConfigurationEx codec=12") + tail +
             " degradation=1 mirror=1 encodingPreference=-1 compressionPreference=-1 "
             "encodeAlpha=false connection={channel=side, uid=9} -> 0"},
        {"one-of connection", encoder(engine, 20, 3, 0, 2), "Success",
         std::string("setVideoEncoderConfigurationEx codec=20") + tail +
             " degradation=3 mirror=0 encodingPreference=-1 compressionPreference=-1 "
             "encodeAlpha=false connection={channel=side, uid=9} -> 0"},
        {"third camera at 45 degrees", orientation(engine, 1, 111, 45), "Success",
         "setCameraDeviceOrientation source=11 orientation=0 -> 0"},
        {"screen at 90 degrees", orientation(engine, 2, 5, 90), "Success",
         "setScreenCaptureOrientation source=2 orientation=90 -> 0"},
        {"a screen as camera", orientation(engine, 1, 4, 180), "setCameraDeviceOrientation err: -2",
         "setCameraDeviceOrientation source=2 orientation=180 -> -2"},
        {"device 3", orientation(engine, 3, 1, 90), "Success", ""},
        {"capture configuration", camera_config(engine, "standin-camera-b"), "Success",
         "setCameraCapturerConfiguration device=standin-camera-b format=0x0@15 "
         "followEncodeDimensionRatio=true -> 0"},
        {"unknown camera", camera_config(engine, "no-such-camera"),
         "setCameraCapturerConfiguration err: -2", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
        if (!c.call.empty()) {
            EXPECT_TRUE(logged(c.call)) << c.what << ": " << c.call;
        }
    }
    // Each command made exactly one engine call.
    EXPECT_EQ(vidoz::standin::call_log().size(), 9u);
    EXPECT_EQ(free_engine(engine), "Success");
}

TEST(VidozAdapterAudio, LoopbackVolumeReportsAndRemoteStreamsTakeTheirChannel) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    // The plain join and the Ex join are both needed, because the rows alternate between calls
    // without a connection and calls on side. A row that ended up on the wrong one of the two
    // would show in its logged line.
    ASSERT_EQ(join(engine, false, "room", 7), "Success");
    ASSERT_EQ(join(engine, true, "side", 9), "Success");
    vidoz::standin::clear_call_log();
    // As in the other tables, each answer comes from a command that runs while its row is built.
    // Refused rows still name a logged line, since the adapter passes the value on and reports the
    // engine's code: volume 101, an interval of 5 and an unknown speaker all come back from the
    // engine.
    const struct {
        const char* what;
        std::string answer;
        const char* expected;
        const char* call;
    } cases[] = {
        {"loopback, default device", loopback(engine, true, std::nullopt, std::nullopt), "Success",
         "enableLoopbackRecording true device=<default> -> 0"},
        {"loopback, named device", loopback(engine, false, "Stand-in Speaker", std::nullopt),
         "Success", "enableLoopbackRecording false device=Stand-in Speaker -> 0"},
        {"loopback, unknown device", loopback(engine, true, "no such speaker", std::nullopt),
         "enableLoopbackRecording err: -2",
         "enableLoopbackRecording true device=no such speaker -> -2"},
        {"loopback on a connection", loopback(engine, true, std::nullopt, {{"side", 9}}), "Success",
         "enableLoopbackRecordingEx connection={channel=side, uid=9} true device=<default> -> 0"},
        {"loopback volume 0", loopback_volume(engine, 0), "Success",
         "adjustLoopbackRecordingVolume 0 -> 0"},
        {"loopback volume 101", loopback_volume(engine, 101),
         "adjustLoopbackRecordingVolume err: -2", "adjustLoopbackRecordingVolume 101 -> -2"},
        {"reports without vad", indication(engine, 200, std::nullopt, std::nullopt), "Success",
         "enableAudioVolumeIndication interval=200 smooth=3 vad=false -> 0"},
        {"reports with vad, connection", indication(engine, 300, true, {{"side", 9}}), "Success",
         "enableAudioVolumeIndicationEx interval=300 smooth=3 vad=true connection={channel=side, "
         "uid=9} -> 0"},
        {"reports too often", indication(engine, 5, false, std::nullopt),
         "enableAudioVolumeIndication err: -2",
         "enableAudioVolumeIndication interval=5 smooth=3 vad=false -> -2"},
        {"video of user 0", mute_remote(engine, false, 0, std::nullopt), "Success",
         "muteRemoteVideoStream uid=0 true -> 0"},
        {"audio on a connection", mute_remote(engine, true, 12, {{"side", 9}}), "Success",
         "muteRemoteAudioStreamEx uid=12 true connection={channel=side, uid=9} -> 0"},
        {"video on an unjoined connection", mute_remote(engine, false, 12, {{"gone", 1}}),
         "muteRemoteVideoStreamEx err: -3",
         "muteRemoteVideoStreamEx uid=12 true connection={channel=gone, uid=1} -> -3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
        EXPECT_TRUE(logged(c.call)) << c.what << ": " << c.call;
    }
    // Each row names a different line and each line was found, so a log of exactly this many
    // entries means that no command made a second call, such as a plain call next to its Ex form.
    EXPECT_EQ(vidoz::standin::call_log().size(), std::size(cases));
    EXPECT_EQ(free_engine(engine), "Success");
}

TEST(VidozAdapterScreen, SourcesAreListedAndScreensCapturedBySlot) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    using SourceType = client::to_vidoz_18_get_screen_capture_source::
        to_vidoz18_get_screen_capture_source_response::screen_source::SourceType;
    // The listing is asked for twice, without and with picture data. The sources have to be the
    // same both times, so the switch may change the buffers but not which entries are returned or
    // their order.
    for (const bool images : {false, true}) {
        Sources18 request;
        request.engine_ptr = engine;
        request.icon_size = {8, 8};
        request.thumb_size = {16, 9};
        request.image_buffer_response = images;
        const Response response = send<req::AGetScreenCaptureSource18Request>(request);
        ASSERT_EQ(outcome_18(response), "Success");
        const auto& sources =
            std::get<to_vidoz_response_either_state_data_18::SuccessVidoz18Response>(
                std::get<resp::AGetScreenCaptureSource18Response>(
                    *response.to_live_vidoz_response_either_data)
                    .value.to_vidoz_response_either_state_data_18.value())
                .value.source_list;
        // Has to stop the test on a mismatch, because the loop below uses the same index for the
        // five expected entries and would otherwise read past them.
        ASSERT_EQ(sources.size(), 5u);
        const struct {
            std::uint64_t id;
            SourceType type;
            const char* name;
            const char* title;
        } expected[] = {{1, SourceType::Screen, "Screen 1", ""},
                        {2, SourceType::Screen, "Screen 2", ""},
                        {0x1001, SourceType::Window, "Lesson notes", "Lesson notes - Editor"},
                        {0x1002, SourceType::Window, "Whiteboard", "Whiteboard"},
                        {0x2001, SourceType::Unknown, "Overlay", ""}};
        for (std::size_t n = 0; n < sources.size(); ++n) {
            EXPECT_EQ(sources[n].source_id, expected[n].id);
            EXPECT_EQ(sources[n].get_source_type(), expected[n].type);
            EXPECT_EQ(sources[n].source_name, expected[n].name);
            EXPECT_EQ(sources[n].source_title, expected[n].title);
            // Four bytes per pixel: a 16x9 thumbnail has 576 bytes and an 8x8 icon 256. The
            // thumbnail is measured by its actual buffer and the icon by its declared size, so
            // between them the two checks cover the content and the size field.
            EXPECT_EQ(sources[n].thumb_content.buffer.size(), images ? 16u * 9 * 4 : 0u);
            EXPECT_EQ(sources[n].icon_content.buffer_size, images ? 8u * 8 * 4 : 0u);
            if (images) {
                // Each thumbnail carries a pattern with the number of its source, so pictures
                // attached to the wrong entry are noticed even though all have the same size.
                // Without images the buffer is empty and there is nothing to read, hence the
                // condition.
                EXPECT_EQ(
                    vidoz::standin::camera_pattern_number(sources[n].thumb_content.buffer.data()),
                    n);
            }
        }
    }
    vidoz::standin::clear_call_log();
    // The rows run in order and share two slots. The classical display takes the first slot, so
    // the classical window is refused with -5 until that slot is stopped. Later starts in the
    // first slot fail, which is why stopping it again gives -3. The classical form answers with
    // the display call's name even for a window; the engine's log shows the window call.
    const struct {
        const char* what;
        std::string answer;
        const char* expected;
        const char* call;
    } cases[] = {
        {"classical display", screen(engine, std::nullopt, false, 1), "Success",
         "startScreenCaptureByDisplayId display=1 region=1,2 30x40 params={64x48@5 bitrate=0 "
         "mouse=true focus=false exclude=[]} -> 0"},
        {"classical window, slot taken", screen(engine, std::nullopt, true, 0x1001),
         "startScreenCaptureByDisplayId err: -5",
         "startScreenCaptureByWindowId window=0x1001 region=1,2 30x40 params={64x48@5 bitrate=0 "
         "mouse=true focus=false exclude=[]} -> -5"},
        {"stop first", stop_screen(engine, 1), "Success", "stopScreenCapture source=2 -> 0"},
        {"classical unknown window", screen(engine, std::nullopt, true, 0x9999),
         "startScreenCaptureByDisplayId err: -2", nullptr},
        {"second slot, window", screen(engine, 2, true, 0x1001), "Success",
         "startScreenCapture source=3 window=true display=0 screenRect=0,0 64x48 "
         "windowId=0x1001 params={64x48@5 bitrate=0 mouse=true focus=false exclude=[0x1002]} "
         "regionRect=0,0 0x0 -> 0"},
        {"first slot, unknown display", screen(engine, 1, false, 7),
         "startPrimaryScreenCapture err: -2", nullptr},
        {"slot 3", screen(engine, 3, false, 1), "Success", nullptr},
        {"stop second", stop_screen(engine, 2), "Success", "stopScreenCapture source=3 -> 0"},
        {"stop first, idle", stop_screen(engine, 1), "stopPrimaryScreenCapture err: -3",
         "stopScreenCapture source=2 -> -3"},
        {"stop slot 3", stop_screen(engine, 3), "Success", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, c.expected) << c.what;
        if (c.call) {
            EXPECT_TRUE(logged(c.call)) << c.what << ": " << c.call;
        }
    }
    // Ten rows minus the two for slot 3. The refused starts for the unknown window and the unknown
    // display have no line in the table but are part of this count, so they did reach the engine.
    EXPECT_EQ(vidoz::standin::call_log().size(), 8u) << "slot 3 and stop 3 call nothing";
    EXPECT_EQ(free_engine(engine), "Success");
}

// Releases an engine while four threads keep sending commands to it. A command may finish normally
// or be told that the engine is gone, and nothing in between is allowed. A release that did not
// wait could take the engine away under a running call.
TEST(VidozAdapterLifecycle, ReleaseWaitsForCommandsRunningOnOtherThreads) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    // One place more than there are workers, for the main thread. No one passes until every worker
    // has finished its first command, so the release always meets threads that are already at work
    // and cannot run before they have started.
    std::barrier started(kThreads + 1);
    std::atomic<int> unexpected{0};
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const std::string answer =
                    t % 2 ? role(engine) : parameter(engine, R"({"round":1})");
                // The wait comes after the first command and in the first round only. Each worker
                // therefore gets one answer that precedes the release, and the other 49 rounds
                // race with it.
                if (round == 0) started.arrive_and_wait();
                // The number of refused commands is counted but not asserted: it depends on timing
                // and can be 0 when the workers finish before the release begins. What is asserted
                // is that no third kind of answer occurred.
                if (answer == "vidoz live engine released")
                    ++released;
                else if (answer != "Success")
                    ++unexpected;
            }
        });
    started.arrive_and_wait();
    EXPECT_EQ(free_engine(engine), "Success");
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(unexpected.load(), 0);
    // Once the release has returned there is no race left, so the answer is fixed. It must be the
    // text for a released engine and not the one for an unknown handle.
    EXPECT_EQ(role(engine), "vidoz live engine released");
    EXPECT_FALSE(vidoz::standin::engine_alive());
}

// Commands 42 and 43: the SDK build number and the dual streams.
using Version42 = client::to_vidoz_42_get_vidoz_version::ToVidoz42GetVidozVersionRequest;
using Streams43 =
    client::to_vidoz_43_set_vidoz_multiple_stream::ToVidoz43SetVidozMultipleStreamRequest;
using StreamConfig43 = client::to_vidoz_43_set_vidoz_multiple_stream::
    to_vidoz43_set_vidoz_multiple_stream_request::StreamModeConfig;
using ChannelInfo =
    client::to_vidoz_17_join_channel::to_vidoz17_join_channel_request::ChannelJoinedInfo;

// Written out and not made by the macro, which is already undefined here and would have had to
// name the long state type in one argument. It reads the answer just as the other outcome
// functions do.
std::string outcome_43(const Response& response) {
    return outcome<resp::ASetVidozMultipleStream43Response>(
        response,
        &client::to_vidoz_43_set_vidoz_multiple_stream::ToVidoz43SetVidozMultipleStreamResponse::
            to_vidoz_response_either_state_data_43);
}

// The build number of a Success, else -1.
std::int64_t build_number_42() {
    // The request has no fields, not even a handle. Every unexpected shape of the reply, from
    // another command's answer to a failure, becomes -1, which cannot be mistaken for a build
    // number because the test first requires the real one to be above 0.
    const Response response = send<req::AGetVidozVersion42Request>(Version42{});
    const auto& answer = response.to_live_vidoz_response_either_data;
    if (!answer || !std::holds_alternative<resp::AGetVidozVersion42Response>(*answer)) return -1;
    const auto& state = std::get<resp::AGetVidozVersion42Response>(*answer)
                            .value.to_vidoz_response_either_state_data_42;
    if (!state || state->index() != 0) return -1;
    return std::get<to_vidoz_response_either_state_data_42::SuccessVidoz42Response>(*state)
        .value.vidoz_build_number;
}

TEST(VidozAdapterVersion, Command42AnswersTheBuildNumberWithoutAnyEngine) {
    // The expected value is asked of the SDK and not written down here, so a new SDK build needs
    // no change in the test. It is filled in through the pointer, and the check above 0 shows that
    // this happened.
    int build = 0;
    getVidozSdkVersion(&build);
    ASSERT_GT(build, 0);
    // Before any engine and after the last one is freed; 42 itself makes none.
    const bool before_any = !vidoz::standin::engine_alive();
    vidoz::standin::clear_call_log();
    // This part applies only if no engine is alive when the test begins, which depends on what ran
    // before in the same process. The same request after the release below does not depend on
    // that, so the command is checked in either case.
    if (before_any) {
        EXPECT_EQ(build_number_42(), build);
    }
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    ASSERT_EQ(free_engine(engine), "Success");
    ASSERT_FALSE(vidoz::standin::engine_alive());
    vidoz::standin::clear_call_log();
    EXPECT_EQ(build_number_42(), build);
    EXPECT_FALSE(vidoz::standin::engine_alive());
    // An engine made and dropped again within the command would leave engine_alive false. The
    // empty call log rules that out as well.
    EXPECT_TRUE(vidoz::standin::call_log().empty());
}

// Builds the request without sending it, unlike the helpers above, so the table can hold requests
// and the loop can send each one against a cleared log. Alternative 0 sets the mode, and an unset
// configuration or connection stays unset in the message.
Streams43 dual_mode(std::uint64_t engine, std::int32_t mode,
                    vudo_google_proto::Optional<StreamConfig43> config,
                    vudo_google_proto::Optional<ChannelInfo> ex = std::nullopt) {
    Streams43 request;
    request.engine_ptr = engine;
    auto& either = request.multiple_command_stream_either_data;
    either.emplace(std::in_place_index<0>);
    auto& set =
        std::get<multiple_command_stream_either_data::SetDataMessageDualStreamModeOrEx>(*either)
            .value;
    set.stream_enum_data_mode = mode;
    set.stream_data_mode_config = std::move(config);
    set.stream_mode_ex_info = std::move(ex);
    return request;
}
// Alternative 1 switches the dual streams on or off. Its configuration has the same type as in
// dual_mode, but the connection sits in a field of its own, so each of the three builders has to
// be tried with a connection.
Streams43 dual_enable(std::uint64_t engine, bool enabled,
                      vudo_google_proto::Optional<StreamConfig43> config,
                      vudo_google_proto::Optional<ChannelInfo> ex = std::nullopt) {
    Streams43 request;
    request.engine_ptr = engine;
    auto& either = request.multiple_command_stream_either_data;
    either.emplace(std::in_place_index<1>);
    auto& enable =
        std::get<multiple_command_stream_either_data::EnableDataMessageDualStreamModeOrEx>(*either)
            .value;
    enable.enabled_dual = enabled;
    enable.stream_data_mode_config = std::move(config);
    enable.stream_enabled_ex_info = std::move(ex);
    return request;
}
// Alternative 2 asks for one remote user's stream type and has no configuration. In the rows
// below, type 1 is the low stream and type 0 the high one.
Streams43 remote_stream(std::uint64_t engine, std::uint32_t user, std::int32_t type,
                        vudo_google_proto::Optional<ChannelInfo> ex = std::nullopt) {
    Streams43 request;
    request.engine_ptr = engine;
    auto& either = request.multiple_command_stream_either_data;
    either.emplace(std::in_place_index<2>);
    auto& remote =
        std::get<multiple_command_stream_either_data::SetDataRemoteVideoStreamTypeOrEx>(*either)
            .value;
    remote.user_id = user;
    remote.video_stream_data_enum = type;
    remote.remote_video_stream_set_ex_info = std::move(ex);
    return request;
}

TEST(VidozAdapterStreams, Command43ConvertsModesAndConfigurationsAndTakesOneChannel) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    ASSERT_EQ(join(engine, true, "side", 9), "Success");
    // Two connections of which only the first is joined. The rows with unjoined expect the Ex call
    // to be made and refused with -3, which shows that the adapter does not fall back to the plain
    // call.
    const ChannelInfo side{"side", 9};
    const ChannelInfo unjoined{"elsewhere", 4};
    StreamConfig43 config;
    config.width = 320;
    config.height = 180;
    config.k_bitrate = 140;
    config.frame_rate = 15;
    // The rows hold requests and not answers, so building this table sends nothing. Mode 7 reaches
    // the engine as -1, the same as an explicit -1, while 0 and 1 pass unchanged, and a missing
    // configuration becomes zeros instead of an error.
    const struct {
        const char* what;
        Streams43 request;
        const char* expected;
        const char* call;  // the one engine call, or null for none
    } cases[] = {
        {"mode 7 is automatic, no configuration is zeros", dual_mode(engine, 7, std::nullopt),
         "Success", "setDualStreamMode mode=-1 config=0x0 kBitrate=0 framerate=0 -> 0"},
        {"mode -1", dual_mode(engine, -1, config), "Success",
         "setDualStreamMode mode=-1 config=320x180 kBitrate=140 framerate=15 -> 0"},
        {"mode 1", dual_mode(engine, 1, config), "Success",
         "setDualStreamMode mode=1 config=320x180 kBitrate=140 framerate=15 -> 0"},
        {"mode 0 on the connection", dual_mode(engine, 0, std::nullopt, side), "Success",
         "setDualStreamModeEx mode=0 config=0x0 kBitrate=0 framerate=0 "
         "connection={channel=side, uid=9} -> 0"},
        {"a connection not joined", dual_mode(engine, 1, config, unjoined),
         "setDualStreamModeEx err: -3",
         "setDualStreamModeEx mode=1 config=320x180 kBitrate=140 framerate=15 "
         "connection={channel=elsewhere, uid=4} -> -3"},
        {"enable", dual_enable(engine, true, config), "Success",
         "enableDualStreamMode true config=320x180 kBitrate=140 framerate=15 -> 0"},
        {"disable on the connection", dual_enable(engine, false, std::nullopt, side), "Success",
         "enableDualStreamModeEx false config=0x0 kBitrate=0 framerate=0 "
         "connection={channel=side, uid=9} -> 0"},
        {"enable on a connection not joined", dual_enable(engine, true, std::nullopt, unjoined),
         "enableDualStreamModeEx err: -3",
         "enableDualStreamModeEx true config=0x0 kBitrate=0 framerate=0 "
         "connection={channel=elsewhere, uid=4} -> -3"},
        {"remote low stream", remote_stream(engine, 77, 1), "Success",
         "setRemoteVideoStreamType uid=77 type=1 -> 0"},
        {"remote high stream on the connection", remote_stream(engine, 78, 0, side), "Success",
         "setRemoteVideoStreamTypeEx uid=78 type=0 connection={channel=side, uid=9} -> 0"},
        {"remote on a connection not joined", remote_stream(engine, 79, 1, unjoined),
         "setRemoteVideoStreamTypeEx err: -3",
         "setRemoteVideoStreamTypeEx uid=79 type=1 connection={channel=elsewhere, uid=4} -> -3"},
        {"no engine", dual_mode(0, 1, config), "engine pointer is no engine of this process: 0",
         nullptr},
    };
    for (const auto& c : cases) {
        // Clearing before every row allows a stricter check than searching the log: the whole log
        // must equal the one expected line, so an extra call is a failure too. The row without an
        // engine must leave the log empty.
        vidoz::standin::clear_call_log();
        EXPECT_EQ(outcome_43(send<req::ASetVidozMultipleStream43Request>(c.request)), c.expected)
            << c.what;
        const auto log = vidoz::standin::call_log();
        if (c.call) {
            EXPECT_EQ(log, std::vector<std::string>{c.call}) << c.what;
        } else {
            EXPECT_TRUE(log.empty()) << c.what;
        }
    }
    // The engine keeps each channel's last mode and the streams asked of remote users.
    EXPECT_EQ(vidoz::standin::dual_stream_mode("", 0), 1);
    EXPECT_EQ(vidoz::standin::dual_stream_mode("side", 9), 0);
    EXPECT_EQ(vidoz::standin::remote_stream_type("", 0, 77), 1);
    EXPECT_EQ(vidoz::standin::remote_stream_type("side", 9, 78), 0);
    EXPECT_EQ(vidoz::standin::remote_stream_type("", 0, 79), 0) << "refused on the connection";
    EXPECT_EQ(
        outcome_43(send<req::ASetVidozMultipleStream43Request>(dual_mode(engine, -1, config))),
        "Success");
    // Setting -1 after 1 shows that the stored mode follows the latest call, so the values above
    // are not just the first ones to arrive.
    EXPECT_EQ(vidoz::standin::dual_stream_mode("", 0), -1);
    ASSERT_EQ(free_engine(engine), "Success");
    EXPECT_EQ(outcome_43(send<req::ASetVidozMultipleStream43Request>(dual_mode(engine, 1, config))),
              "vidoz live engine released");
}

// Commands 45 to 47: custom video tracks fed from raw screen segments.
using Track45 =
    client::to_vidoz_45_create_custom_video_track::ToVidoz45CreateCustomVideoTrackRequest;
using Destroy46 =
    client::to_vidoz_46_destroy_custom_video_track::ToVidoz46DestroyCustomVideoTrackRequest;
using Capture47 = client::to_vidoz_47_custom_video_capture::ToVidoz47CustomVideoCaptureRequest;

// The track of a Success, else the Failed text.
std::variant<std::int32_t, std::string> create_track(std::uint64_t engine) {
    // Returns either the track number or the failure's text in one variant. A comparison with an
    // expected variant then checks the kind and the value together: a failure can never equal a
    // track number.
    Track45 request;
    request.engine_ptr = engine;
    const Response response = send<req::ACreateCustomVideoTrack45Request>(request);
    const auto& state = std::get<resp::ACreateCustomVideoTrack45Response>(
                            *response.to_live_vidoz_response_either_data)
                            .value.to_vidoz_response_either_state_data_45;
    if (!state) return std::string("<no state>");
    if (state->index() == 0)
        return std::get<to_vidoz_response_either_state_data_45::SuccessVidoz45Response>(*state)
            .value.video_track_id;
    return std::get<to_vidoz_response_either_state_data_45::FailedVidoz45Response>(*state)
        .value.debug_message;
}
std::string destroy_track(std::uint64_t engine, std::int32_t track) {
    // The track number is signed on the wire and sent as it is, so the tests can pass one below 1
    // and see what the adapter makes of it.
    Destroy46 request;
    request.engine_ptr = engine;
    request.video_track_id = track;
    return outcome<resp::ADestroyCustomVideoTrack46Response>(
        send<req::ADestroyCustomVideoTrack46Request>(request),
        &client::to_vidoz_46_destroy_custom_video_track::ToVidoz46DestroyCustomVideoTrackResponse::
            to_vidoz_response_either_state_data_46);
}
std::string capture(std::uint64_t engine, std::int32_t track, std::optional<bool> enable,
                    std::optional<std::uint32_t> fps = 60) {
    // Starts or stops a capture by one command. The defaults matter: leaving out the last argument
    // sends 60, while std::nullopt leaves the rate out of the message, and the adapter then
    // chooses its own. An unset enable is likewise sent as absent, not as false.
    Capture47 request;
    request.engine_ptr = engine;
    request.video_track_id = track;
    request.enable = enable;
    request.fps = fps;
    return outcome<resp::ACustomVideoCapture47Response>(
        send<req::ACustomVideoCapture47Request>(request),
        &client::to_vidoz_47_custom_video_capture::ToVidoz47CustomVideoCaptureResponse::
            to_vidoz_response_either_state_data_47);
}

// Threads of this process that run a custom capture.
int capture_threads() {
    // Counts by thread name through the kernel's list, because the threads are started inside the
    // library and no handle to them exists here. The name file ends with a newline, hence the one
    // in the comparison. If the library named its threads differently, the checks for 0 would
    // still pass, but those for 1 and 2 would fail.
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (test_support::read_text(task.path() / "comm") == "vidoz-capture\n") ++count;
    return count;
}

// The capture threads once those already joined have left the list: the kernel lists a thread for
// a moment after its join has returned (longer on a loaded machine).
int capture_threads_once_reaped() {
    // Polls every millisecond and returns as soon as the count is 0. After five seconds it returns
    // what is left, so a thread that was never stopped still shows as a non-zero count. A steady
    // clock keeps the limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int count = capture_threads();
    while (count != 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = capture_threads();
    }
    return count;
}

TEST(VidozAdapterCustomCapture, PushesTheSegmentAnotherProcessWroteUntilStopped) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    const auto track = create_track(engine);
    ASSERT_EQ(track, (std::variant<std::int32_t, std::string>{1}));
    // The two segments have different sizes, 8x4 for track 1 and 2x2 for track 0, so the size of a
    // pushed frame tells which segment it was read from. Both are written before any capture
    // starts.
    screen_segment::write(engine, 1, 8, 4);
    screen_segment::write(engine, 0, 2, 2);
    vidoz::standin::clear_pushed_frames();
    testing::internal::CaptureStdout();
    EXPECT_EQ(capture(engine, 1, std::nullopt), "Success") << "no enable starts";
    ASSERT_TRUE(vidoz::standin::wait_for_pushed_frames(2, 10000));
    EXPECT_EQ(capture(engine, 1, true), "Success");
    EXPECT_EQ(capture_threads(), 1) << "a second start starts nothing";
    EXPECT_EQ(capture(engine, 1, false), "Success");
    EXPECT_EQ(capture_threads_once_reaped(), 0);
    // Taken only after the capture thread is gone, so the number is final. It is compared at the
    // end because checks made before then would print into the captured output.
    const std::uint64_t pushed = vidoz::standin::pushed_frame_count();
    // Stopping is harmless when nothing runs: a second stop of track 1 and a stop of track 3,
    // which never started, both succeed. The log lines below show that the adapter noticed it.
    EXPECT_EQ(capture(engine, 1, false), "Success");
    EXPECT_EQ(capture(engine, 3, false), "Success");
    // A track below 1 is track 0, for the segment and the push.
    vidoz::standin::clear_pushed_frames();
    // Start and stop name the track differently, -5 and 0, and still have to meet. This works only
    // if the number is brought to 0 before the capture is stored, and not just before the push.
    EXPECT_EQ(capture(engine, -5, true), "Success");
    ASSERT_TRUE(vidoz::standin::wait_for_pushed_frames(1, 10000));
    EXPECT_EQ(capture(engine, 0, false), "Success");
    EXPECT_EQ(capture_threads_once_reaped(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_GT(pushed, 1u);
    // The position in the output stands for time: the thread's own last line has to come before
    // the line of the stop that waited for it. A missing exit line fails here, as npos is the
    // largest position; a missing stop line is caught by the list below.
    EXPECT_LT(log.find("thread exit, track_id:1"), log.find("stopped, track_id:1"))
        << "the stop waited for its thread";

    // The frames were cleared before this capture began, so a single frame of track 1 or of size
    // 8x4 would mean that the first capture had gone on pushing after its stop.
    for (const auto& frame : vidoz::standin::pushed_frames()) {
        EXPECT_EQ(frame.track, 0u);
        EXPECT_EQ(frame.width, 2);
        EXPECT_EQ(frame.height, 2);
    }
    ASSERT_EQ(free_engine(engine), "Success");
    screen_segment::remove(engine, 1);
    screen_segment::remove(engine, 0);
    // NOLINTBEGIN(bugprone-suspicious-missing-comma): the first line is split for width.
    for (const char* line : {
             "[vidoz_rtc_engine_47_custom_video_capture][fn:c_47_custom_video_capture]start "
             "custom capture, track_id:1, fps:60, interval_ms:16, key:",
             "[fn:c_47_custom_video_capture]already started, track_id:1",
             "[fn:c_47_custom_video_capture]thread exit, track_id:1",
             "[fn:c_47_custom_video_capture]stopped, track_id:1",
             "[fn:c_47_custom_video_capture]stop request but no ctx, track_id:3",
             "[fn:c_47_custom_video_capture]read_ok:true, pushed:true, width:8, height:4",
             "[fn:c_47_custom_video_capture]start custom capture, track_id:0, fps:60",
         }) {
        // NOLINTEND(bugprone-suspicious-missing-comma)
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // The segment's key is the engine's handle in lower-case hexadecimal without a prefix, an
    // underscore and the track: a handle of 0x5f00 and track 1 give 5f00_1. The process that
    // writes the segment has to form the same name, or the capture finds nothing.
    EXPECT_NE(log.find(fmt::format("key:{:x}_1", engine)), std::string::npos);
}

TEST(VidozAdapterCustomCapture, PushedFramesHoldTheSegmentsBytesInBgraWithTheEngineTime) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    ASSERT_EQ(create_track(engine), (std::variant<std::int32_t, std::string>{1}));
    screen_segment::write(engine, 1, 16, 8);
    vidoz::standin::clear_pushed_frames();
    ASSERT_EQ(capture(engine, 1, true), "Success");
    ASSERT_TRUE(vidoz::standin::wait_for_pushed_frames(1, 10000));
    ASSERT_EQ(capture(engine, 1, false), "Success");
    // A frame of 16 by 8 pixels at four bytes each has 512 bytes. Every one is compared with the
    // pattern of the segment writer, so a swapped channel, a shifted row or a short copy is
    // noticed.
    std::vector<std::uint8_t> expected(16 * 8 * 4);
    for (std::size_t n = 0; n < expected.size(); ++n) expected[n] = screen_segment::pixel_byte(n);
    const auto frames = vidoz::standin::pushed_frames();
    ASSERT_FALSE(frames.empty());
    for (const auto& frame : frames) {
        EXPECT_EQ(frame.track, 1u);
        EXPECT_EQ(frame.format, 2) << "BGRA";
        EXPECT_EQ(frame.width, 16);
        EXPECT_EQ(frame.height, 8);
        EXPECT_GT(frame.timestamp, 0) << "the engine's monotonic time";
        EXPECT_EQ(frame.pixels, expected);
    }
    // Without a segment nothing is pushed, and the capture still stops.
    screen_segment::remove(engine, 1);
    // With the segment removed, the start still succeeds: a missing segment is no error of the
    // command. The count is read before the start and compared after the stop, when no thread is
    // left that could change it.
    const std::uint64_t pushed = vidoz::standin::pushed_frame_count();
    ASSERT_EQ(capture(engine, 1, true), "Success");
    ASSERT_EQ(capture(engine, 1, false), "Success");
    EXPECT_EQ(vidoz::standin::pushed_frame_count(), pushed);
    ASSERT_EQ(free_engine(engine), "Success");
}

TEST(VidozAdapterCustomCapture, FrameRatesTracksAndEngineChecks) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    vidoz::standin::clear_call_log();
    // The rate is limited to 1 to 60, and the interval is 1000 divided by it, rounded down: 7
    // gives 142 and 60 gives 16. Both 0 and 61 fall back to 10 and are reported as invalid, while
    // an absent rate takes the same 10 without a warning.
    const struct {
        std::optional<std::uint32_t> fps;
        const char* start;  // the start line's rate and interval
        bool warned;
    } rates[] = {{std::nullopt, "fps:10, interval_ms:100", false},
                 {0, "fps:10, interval_ms:100", true},
                 {61, "fps:10, interval_ms:100", true},
                 {7, "fps:7, interval_ms:142", false},
                 {60, "fps:60, interval_ms:16", false}};
    std::vector<std::string> logs;
    // Each rate gets its own captured output, so the lines of one row cannot satisfy the check of
    // another. Track 4 was never created and has no segment, and the start still succeeds, as
    // neither is looked at by the command.
    for (const auto& rate : rates) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(capture(engine, 4, true, rate.fps), "Success");
        EXPECT_EQ(capture(engine, 4, false), "Success");
        logs.push_back(testing::internal::GetCapturedStdout());
    }
    for (std::size_t n = 0; n < logs.size(); ++n) {
        EXPECT_NE(logs[n].find(std::string("track_id:4, ") + rates[n].start), std::string::npos)
            << n;
        // Compares two truth values, so a warning that appears without cause fails just like one
        // that is missing.
        EXPECT_EQ(logs[n].find("invalid fps:") != std::string::npos, rates[n].warned) << n;
    }
    EXPECT_NE(logs[2].find("invalid fps:61, use default:10"), std::string::npos);

    // Eight tracks is as many as the engine makes; the ninth fails with the SDK's answer.
    for (int n = 1; n <= 8; ++n) {
        // Numbers are given out from 1 upwards without gaps. The captures on track 4 above did not
        // use one up, since capturing and creating a track are separate.
        EXPECT_EQ(create_track(engine), (std::variant<std::int32_t, std::string>{n}));
    }
    // 4294967295 is 2^32 - 1, the value of -1 in an unsigned 32-bit number. The adapter has to
    // recognise it as a failure instead of handing it to the caller as a track.
    EXPECT_EQ(create_track(engine),
              (std::variant<std::int32_t, std::string>{
                  "[vidoz_rtc_engine_45_create_custom_video_track][fn:c_45_create_custom_video_"
                  "track]createCustomVideoTrack err, track_id:4294967295"}));
    EXPECT_EQ(destroy_track(engine, 8), "Success");
    EXPECT_EQ(destroy_track(engine, 8),
              "[vidoz_rtc_engine_46_destroy_custom_video_track][fn:c_46_destroy_custom_video_"
              "track]destroyCustomVideoTrack err:-2, track_id:8");
    EXPECT_TRUE(logged("destroyCustomVideoTrack 8 -> 0"));
    // The answer repeats the -5 the caller sent, while the engine is called with 0. The two have
    // to be checked separately, since the conversion shows only in the call log.
    EXPECT_EQ(destroy_track(engine, -5),
              "[vidoz_rtc_engine_46_destroy_custom_video_track][fn:c_46_destroy_custom_video_"
              "track]destroyCustomVideoTrack err:-2, track_id:-5");
    EXPECT_TRUE(logged("destroyCustomVideoTrack 0 -> -2")) << "-5 is track 0";

    // No engine, an unknown one and a released one are refused before any SDK call.
    const std::uint64_t unknown = engine + 8;
    ASSERT_EQ(free_engine(engine), "Success");
    vidoz::standin::clear_call_log();
    // These commands use one text for all three kinds of handle, unlike the earlier ones, which
    // tell a released engine from an unknown one. The handle is printed in hexadecimal. Starting
    // and stopping a capture are both refused, and with a text that differs from that of the track
    // commands.
    for (const std::uint64_t handle : {std::uint64_t{0}, unknown, engine}) {
        EXPECT_EQ(create_track(handle), (std::variant<std::int32_t, std::string>{
                                            fmt::format("engine null, ptr:0x{:x}", handle)}));
        EXPECT_EQ(destroy_track(handle, 1), fmt::format("engine null, ptr:0x{:x}", handle));
        EXPECT_EQ(capture(handle, 1, true),
                  fmt::format("engine or media_engine null, ptr:0x{:x}", handle));
        EXPECT_EQ(capture(handle, 1, false),
                  fmt::format("engine or media_engine null, ptr:0x{:x}", handle));
    }
    EXPECT_TRUE(vidoz::standin::call_log().empty());
    EXPECT_EQ(capture_threads(), 0);
}

TEST(VidozAdapterCustomCapture, ReleasingTheEngineEndsItsCapturesFirst) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    // Two captures are needed so that the release has more than one thread to end. Segments belong
    // to a pair of handle and track, so each track gets its own.
    screen_segment::write(engine, 1, 4, 4);
    screen_segment::write(engine, 2, 4, 4);
    ASSERT_EQ(create_track(engine), (std::variant<std::int32_t, std::string>{1}));
    ASSERT_EQ(create_track(engine), (std::variant<std::int32_t, std::string>{2}));
    vidoz::standin::clear_pushed_frames();
    ASSERT_EQ(capture(engine, 1, true), "Success");
    ASSERT_EQ(capture(engine, 2, true), "Success");
    // Waiting for frames makes sure that the threads are really pushing when the release begins,
    // and not just about to start. The count covers both tracks together, so the check of two
    // threads follows separately.
    ASSERT_TRUE(vidoz::standin::wait_for_pushed_frames(4, 10000));
    EXPECT_EQ(capture_threads(), 2);
    ASSERT_EQ(free_engine(engine), "Success");
    // Nothing of the engine's captures is left to push once the release has returned.
    EXPECT_EQ(capture_threads_once_reaped(), 0);
    // The release has to wait for the capture threads, since a push after it would use an engine
    // that no longer exists. The count is taken now and compared after one more command, which
    // must be refused and must not push anything.
    const std::uint64_t pushed = vidoz::standin::pushed_frame_count();
    EXPECT_EQ(capture(engine, 1, false),
              fmt::format("engine or media_engine null, ptr:0x{:x}", engine));
    EXPECT_EQ(vidoz::standin::pushed_frame_count(), pushed);
    // A new engine starts without the old one's captures.
    const std::uint64_t next = new_engine();
    ASSERT_NE(next, 0u);
    EXPECT_EQ(capture_threads(), 0);
    EXPECT_EQ(free_engine(next), "Success");
    // The segments are named after the handle of the first engine, which stays usable as a name
    // even though that engine has been freed.
    screen_segment::remove(engine, 1);
    screen_segment::remove(engine, 2);
}

TEST(VidozAdapterCustomCapture, AThreadThatCannotStartLeavesNoCapture) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator maps regions of its own as it goes; refused in the forked child,
    // whose other threads' locks stayed behind, its report could hang the child.
    GTEST_SKIP() << "a sanitizer's runtime cannot run in an address space this small";
#endif
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    // In a child process whose address space has no room left for a thread's stack.
    const int status = test_support::in_child_process([engine] {
        // Threads that hold every stack the C library keeps for reuse, so that a new thread
        // needs new address space; they end with the child's checks.
        struct Holders {
            // Member order counts: the lock is taken during construction, before the first thread
            // exists. The destructor has to unlock before it joins, because the threads wait for
            // this mutex and a join first would never return. It runs on every return path below,
            // early ones included.
            std::mutex hold;
            std::unique_lock<std::mutex> holding{hold};
            std::vector<std::thread> threads;
            ~Holders() {
                holding.unlock();
                for (auto& thread : threads) thread.join();
            }
        } holders;
        // Each of these threads blocks at once and keeps its stack in use. They must be started
        // before the limit is lowered, or they could not be created themselves.
        for (int n = 0; n < 8; ++n)
            holders.threads.emplace_back([&holders] { std::lock_guard wait(holders.hold); });
        rlimit limit{};
        if (getrlimit(RLIMIT_AS, &limit) != 0) return 10;
        const rlimit before = limit;
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        // The first number in statm is the process's total size in pages. The limit becomes that
        // size plus 4 MiB, 4194304 bytes: room for ordinary small allocations but not for the 8
        // MiB stack that Linux commonly gives a thread. Only the soft limit is lowered, so it can
        // be raised again afterwards.
        limit.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (4u << 20);
        if (setrlimit(RLIMIT_AS, &limit) != 0) return 11;
        const std::string refused = capture(engine, 1, true);
        const int threads = capture_threads();
        // The old limit has to be back before the second start, which needs room for a real
        // thread. The answer and the thread count of the refused start were stored beforehand and
        // are judged after this, so that building strings for the checks no longer runs under the
        // limit.
        if (setrlimit(RLIMIT_AS, &before) != 0) return 12;
        if (!refused.starts_with("start custom capture thread err: ")) return 13;
        if (!refused.ends_with(", track_id:1")) return 14;
        if (threads != 0) return 15;
        // No context stayed behind: the next start runs a thread of its own.
        if (capture(engine, 1, true) != "Success") return 16;
        if (capture_threads() != 1) return 17;
        if (capture(engine, 1, false) != "Success") return 18;
        return capture_threads() == 0 ? 0 : 19;
    });
    EXPECT_EQ(status, 0);
    // The child worked on its own copy of the memory, so its start and stop left no mark on the
    // engine here, and the parent can release it as usual.
    EXPECT_EQ(free_engine(engine), "Success");
}

// Hammers start and stop from several threads at once. A start while running and a stop while
// stopped are both valid, so every answer must be Success; any other means that two commands got
// in each other's way.
TEST(VidozAdapterCustomCapture, StartsAndStopsFromSeveralThreadsLeaveNoThreadBehind) {
    const std::uint64_t engine = new_engine();
    ASSERT_NE(engine, 0u);
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> unexpected{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Two threads on one track, two on another; starts and stops interleave.
                if (capture(engine, 1 + t % 2, (round + t) % 2 == 0) != "Success") ++unexpected;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(unexpected.load(), 0);
    // The rounds do not end with everything stopped. In round 39 threads 0 and 2 compute an odd
    // sum and stop track 1, but threads 1 and 3 compute an even one and start track 2. Track 2 is
    // therefore still running after the joins, and these stops are needed before the threads are
    // counted.
    EXPECT_EQ(capture(engine, 1, false), "Success");
    EXPECT_EQ(capture(engine, 2, false), "Success");
    EXPECT_EQ(capture_threads(), 0);
    EXPECT_EQ(free_engine(engine), "Success");
}

}  // namespace
