// The Vidoz adapter's device commands (30 to 33) against the stand-in's device list of the
// tests' setting, changed by hot-plug, with the camera-access answer of the command hub.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "vidoz_hub_client.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace to_vidoz_response_either_state_data_30 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_30_get_device_list::to_vidoz30_get_device_list_response::
        to_vidoz_response_either_state_data_30;
namespace to_vidoz_response_either_state_data_32 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_32_get_current_device::to_vidoz32_get_current_device_response::
        to_vidoz_response_either_state_data_32;
namespace to_vidoz_response_either_state_data_33 = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_33_set_audio_volume::to_vidoz33_set_audio_volume_response::
        to_vidoz_response_either_state_data_33;
namespace vidoz_device_info_default_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_30_get_device_list::to_vidoz30_get_device_list_response::
        to_vidoz30_get_device_list_response_success::vidoz_device_default_info::
            vidoz_device_info_default_either_data;

namespace {

using namespace vidoz_hub_client;
namespace list30 = client::to_vidoz_30_get_device_list;
namespace current31 = client::to_vidoz_31_set_current_device;
namespace current32 = client::to_vidoz_32_get_current_device;
namespace volume33 = client::to_vidoz_33_set_audio_volume;

constexpr const char* kAccessSetting = "VIDEO_CAPTURE_AUTHORIZATION_STATUS";

// "Success [name/id ...] default name/id" (or "default <error>"), or the Failed text.
std::string device_list(std::uint64_t engine, std::int32_t kind) {
    list30::ToVidoz30GetDeviceListRequest request;
    request.engine_ptr = engine;
    request.device_type_field_which = kind;
    const Response response = send<req::AGetDeviceList30Request>(request);
    const auto& state =
        std::get<resp::AGetDeviceList30Response>(*response.to_live_vidoz_response_either_data)
            .value.to_vidoz_response_either_state_data_30;
    if (!state) return "<no state>";
    if (state->index() == 1)
        return std::get<to_vidoz_response_either_state_data_30::FailedVidoz30Response>(*state)
            .value.debug_message;
    const auto& success =
        std::get<to_vidoz_response_either_state_data_30::SuccessVidoz30Response>(*state).value;
    std::string text = "Success [";
    for (const auto& device : success.device_list)
        text += (text.back() == '[' ? "" : " ") + device.device_name + "/" + device.device_id;
    text += "]";
    if (const auto& fallback = success.vidoz_default_data_info_device) {
        text += " default " + std::to_string(fallback->device_type_field_default_which) + " ";
        const auto& either = fallback->vidoz_device_info_default_either_data;
        if (either && either->index() == 0)
            text += std::get<vidoz_device_info_default_either_data::DefaultDeviceElementFieldData>(
                        *either)
                        .value.device_name +
                    "/" +
                    std::get<vidoz_device_info_default_either_data::DefaultDeviceElementFieldData>(
                        *either)
                        .value.device_id;
        else if (either)
            text +=
                "<" +
                std::get<vidoz_device_info_default_either_data::DefaultErrorString>(*either).value +
                ">";
    }
    return text;
}

// Command 31 with alternative `which` (0 playback, 1 recording, 2 video).
std::string set_current(std::uint64_t engine, std::size_t which, const std::string& id) {
    current31::ToVidoz31SetCurrentDeviceRequest request;
    request.engine_ptr = engine;
    auto& either = request.current_device_id.current_device_data;
    if (which == 0) either.emplace(std::in_place_index<0>, id);
    if (which == 1) either.emplace(std::in_place_index<1>, id);
    if (which == 2) either.emplace(std::in_place_index<2>, id);
    return outcome<resp::ASetCurrentDevice31Response>(
        send<req::ASetCurrentDevice31Request>(request),
        &current31::ToVidoz31SetCurrentDeviceResponse::to_vidoz_response_either_state_data_31);
}

// "Success <alternative>:<id>" or the Failed text.
std::string current(std::uint64_t engine, std::int32_t kind) {
    current32::ToVidoz32GetCurrentDeviceRequest request;
    request.engine_ptr = engine;
    request.device_type_field = kind;
    const Response response = send<req::AGetCurrentDevice32Request>(request);
    const auto& state =
        std::get<resp::AGetCurrentDevice32Response>(*response.to_live_vidoz_response_either_data)
            .value.to_vidoz_response_either_state_data_32;
    if (!state) return "<no state>";
    if (state->index() == 1)
        return std::get<to_vidoz_response_either_state_data_32::FailedVidoz32Response>(*state)
            .value.debug_message;
    const auto& either =
        std::get<to_vidoz_response_either_state_data_32::SuccessVidoz32Response>(*state)
            .value.current_device_id.current_device_data;
    if (!either) return "Success <none>";
    std::string id;
    std::visit([&](const auto& alternative) { id = alternative.value; }, *either);
    return "Success " + std::to_string(either->index()) + ":" + id;
}

// "Success", "Success <result field>=<value>" or the Failed text.
template <std::size_t I, class Value>
std::string volume(std::uint64_t engine, Value value) {
    volume33::ToVidoz33SetAudioVolumeRequest request;
    request.engine_ptr = engine;
    request.audio_volume_either_data.emplace(std::in_place_index<I>);
    std::get<I>(*request.audio_volume_either_data).value = std::move(value);
    const Response response = send<req::ASetAudioVolume33Request>(request);
    const auto& state =
        std::get<resp::ASetAudioVolume33Response>(*response.to_live_vidoz_response_either_data)
            .value.to_vidoz_response_either_state_data_33;
    if (!state) return "<no state>";
    if (state->index() == 1)
        return std::get<to_vidoz_response_either_state_data_33::FailedVidoz33Response>(*state)
            .value.debug_message;
    const auto& result =
        std::get<to_vidoz_response_either_state_data_33::SuccessVidoz33Response>(*state)
            .value.get_command_result_field_data;
    if (!result || !result->get_command_result_either_data) return "Success";
    const auto& either = *result->get_command_result_either_data;
    // The result fields in order: 20, 21, 30, 31.
    constexpr int kFields[] = {20, 21, 30, 31};
    std::string text;
    std::visit([&](const auto& alternative) { text = std::to_string(alternative.value); }, either);
    return "Success " + std::to_string(kFields[either.index()]) + "=" + text;
}

class VidozDeviceCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(adapter_symbol(kCommandEntry), nullptr);
        engine = new_engine();
        vidoz::standin::clear_call_log();
    }
    void TearDown() override {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no call that reads it runs meanwhile.
        unsetenv(kAccessSetting);
        free_engine(engine);
    }

    std::uint64_t engine = 0;
};

TEST_F(VidozDeviceCommands, ListsComeFromTheMachinesDevicesAndFollowHotPlug) {
    EXPECT_EQ(device_list(engine, 1), "Success [Desk Camera/cam-desk Room Camera/cam-room]");
    EXPECT_EQ(
        device_list(engine, 2),
        "Success [Desk Speaker/spk-desk Headphones/spk-head] default 2 Desk Speaker/spk-desk");
    EXPECT_EQ(device_list(engine, 3),
              "Success [Desk Microphone/mic-desk Headset Microphone/mic-head] default 3 Desk "
              "Microphone/mic-desk");
    EXPECT_EQ(device_list(engine, 4), "c_30_get_device_list out of switch case err");

    // A third recording device whose id does not fit the SDK's buffer: no partial list.
    vidoz::standin::plug_device("recording", "Broken Microphone", std::string(600, 'b'));
    EXPECT_EQ(device_list(engine, 3), "getDevice audio_record_collection err: -2");
    ASSERT_TRUE(vidoz::standin::unplug_device("recording", std::string(600, 'b')));

    // The default speaker unplugged: the list still comes, with the default's error.
    ASSERT_TRUE(vidoz::standin::unplug_device("playback", "spk-desk"));
    EXPECT_EQ(device_list(engine, 2),
              "Success [Headphones/spk-head] default 2 <getDefaultDevice type, 2 err: -3>");
    vidoz::standin::plug_device("playback", "Desk Speaker", "spk-desk");
    EXPECT_EQ(
        device_list(engine, 2),
        "Success [Headphones/spk-head Desk Speaker/spk-desk] default 2 Desk Speaker/spk-desk");

    // No camera at all answers an empty list.
    ASSERT_TRUE(vidoz::standin::unplug_device("video", "cam-desk"));
    ASSERT_TRUE(vidoz::standin::unplug_device("video", "cam-room"));
    EXPECT_EQ(device_list(engine, 1), "Success []");
    vidoz::standin::plug_device("video", "Desk Camera", "cam-desk");
    vidoz::standin::plug_device("video", "Room Camera", "cam-room");
    EXPECT_EQ(device_list(engine, 1), "Success [Desk Camera/cam-desk Room Camera/cam-room]");
}

TEST_F(VidozDeviceCommands, WithoutCameraAccessTheVideoManagerIsNotTouched) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no call that reads it runs meanwhile.
    setenv(kAccessSetting, "denied", 1);
    EXPECT_EQ(device_list(engine, 1),
              "plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access: false");
    EXPECT_EQ(current(engine, 1),
              "plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access: false");
    EXPECT_EQ(calls("queryInterface iid=2"), std::vector<std::string>{});
    EXPECT_EQ(calls("enumerateDevices video"), std::vector<std::string>{});
    EXPECT_EQ(calls("getDevice video"), std::vector<std::string>{});
    // The audio lists do not ask.
    EXPECT_EQ(device_list(engine, 3).substr(0, 8), "Success ");
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no call that reads it runs meanwhile.
    setenv(kAccessSetting, "authorized", 1);
    EXPECT_EQ(current(engine, 1), "Success 2:cam-desk");
}

TEST_F(VidozDeviceCommands, CurrentDevicesAreSetAndReadBack) {
    EXPECT_EQ(current(engine, 2), "Success 0:spk-desk");
    EXPECT_EQ(set_current(engine, 0, "spk-head"), "Success");
    EXPECT_EQ(current(engine, 2), "Success 0:spk-head");
    EXPECT_EQ(set_current(engine, 1, "mic-head"), "Success");
    EXPECT_EQ(current(engine, 3), "Success 1:mic-head");
    EXPECT_EQ(set_current(engine, 2, "cam-room"), "Success");
    EXPECT_EQ(current(engine, 1), "Success 2:cam-room");
    EXPECT_EQ(set_current(engine, 2, "no-such-camera"), "setDevice err: -2");
    EXPECT_EQ(set_current(engine, 0, "no-such-speaker"), "setPlaybackDevice err: -2");
    EXPECT_EQ(set_current(engine, 1, "no-such-microphone"), "setRecordingDevice err: -2");
    EXPECT_EQ(current(engine, 5), "c_32_get_current_device err");
}

TEST_F(VidozDeviceCommands, VolumesAndMutesAnswerQueriesInTheCrosswiseFields) {
    volume33::to_vidoz33_set_audio_volume_request::UserPlayBackVolume user;
    user.user_id = 42;
    user.audio_play_back_volume = 80;
    volume33::to_vidoz33_set_audio_volume_request::AudioRecordSignalVolumeEx signal;
    signal.audio_record_signal_volume = 150;
    signal.audio_signal_volume_ex_info = {"side", 9};
    const struct {
        std::string answer;
        std::string expected;
    } cases[] = {
        {volume<2>(engine, 200u), "Success"},
        {volume<10>(engine,
                    volume33::to_vidoz33_set_audio_volume_request::GetPlayBackDeviceVolume{}),
         "Success 20=200"},
        {volume<3>(engine, 7u), "Success"},
        {volume<9>(engine,
                   volume33::to_vidoz33_set_audio_volume_request::GetPlayBackDeviceMutableState{}),
         "Success 21=1"},
        {volume<0>(engine, 120u), "Success"},
        {volume<12>(engine, volume33::to_vidoz33_set_audio_volume_request::GetRecordDeviceVolume{}),
         "Success 30=120"},
        {volume<1>(engine, true), "Success"},
        {volume<11>(engine,
                    volume33::to_vidoz33_set_audio_volume_request::GetRecordDeviceMutableState{}),
         "Success 31=1"},
        {volume<0>(engine, 300u), "setRecordingDeviceVolume err: -2"},
        {volume<4>(engine, user), "Success"},
        {volume<5>(engine, 500u), "adjustRecordingSignalVolume err: -2"},
        {volume<6>(engine, signal), "adjustRecordingSignalVolumeEx err: -3"},
        {volume<7>(engine, true), "Success"},
        {volume<8>(engine, 300), "setApplicationVolume err: -2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer, c.expected);
    }
    user.audio_signal_volume_ex_info.emplace();
    user.audio_signal_volume_ex_info->channel_name = "side";
    user.audio_signal_volume_ex_info->user_id = 9;
    EXPECT_EQ(volume<4>(engine, user), "adjustUserPlaybackSignalVolumeEx err: -3");
    EXPECT_EQ(calls("adjustUserPlaybackSignalVolume "),
              (std::vector<std::string>{"adjustUserPlaybackSignalVolume uid=42 volume=80 -> 0"}));
    EXPECT_EQ(calls("setApplicationMute"),
              (std::vector<std::string>{"setApplicationMute playback mute=true -> 0"}));
}

TEST_F(VidozDeviceCommands, EnumerationsFromTwoThreadsNeverOverlap) {
    const int overlaps = vidoz::standin::device_collection_overlaps();
    const auto enumerate = [&](std::int32_t kind) {
        for (int round = 0; round < 40; ++round) {
            const std::string answer = device_list(engine, kind);
            EXPECT_EQ(answer.substr(0, 8), "Success ") << answer;
        }
    };
    std::thread playback(enumerate, 2);
    std::thread recording(enumerate, 3);
    std::thread cameras(enumerate, 1);
    playback.join();
    recording.join();
    cameras.join();
    EXPECT_EQ(vidoz::standin::device_collection_overlaps(), overlaps);
    EXPECT_EQ(calls("overlapping"), std::vector<std::string>{});
}

}  // namespace
