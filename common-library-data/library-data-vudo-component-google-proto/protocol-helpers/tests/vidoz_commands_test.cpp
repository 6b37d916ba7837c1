// The Vidoz live command set: the byte layouts of its commands' defaults, its replies and render
// events, its decode rules and enum accessors, what its debug texts hide, and the answer table
// that pairs every command and event with its success and failure members.

#include <gtest/gtest.h>

#include "live_answer_checks.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/command_to_vidoz_live_client.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_render/command_to_vidoz_live_render.msg.hpp"
#include "spaced_hex.hpp"
#include "vudo_proto_helpers/live_answer_table.hpp"

namespace {

namespace vgp = ::vudo_google_proto;
namespace vc = vgp::command::module_live_vidoz::to_vidoz_live_client;
namespace vr = vgp::command::module_live_vidoz::to_vidoz_live_render;
using VidozClientRequest = vc::command_to_vidoz_live_client::CommandToVidozLiveClientRequest;
using VidozClientResponse = vc::command_to_vidoz_live_client::CommandToVidozLiveClientResponse;
using VidozRenderRequest = vr::command_to_vidoz_live_render::CommandToVidozLiveRenderRequest;
using VidozRenderResponse = vr::command_to_vidoz_live_render::CommandToVidozLiveRenderResponse;
using vudo_proto_helpers::kVidozLiveClientAnswers;
using vudo_proto_helpers::kVidozLiveRenderAnswers;
using vudo_proto_helpers::LiveAnswerCheck;

using test_support::bytes;
using test_support::hex;

// The message gives the bytes, and the bytes decode to the same message.
template <class M>
void expect_bytes(const M& message, const std::string& wire) {
    EXPECT_EQ(hex(message.encode_to_vec()), wire) << M::kStructName;
    EXPECT_EQ(message.encoded_len(), bytes(wire).size()) << M::kStructName;
    const auto back = M::decode(bytes(wire));
    ASSERT_TRUE(back.has_value()) << wire << ": " << back.error().compact();
    EXPECT_EQ(*back, message) << wire;
}

// The JSON text gives the bytes, and the bytes give the JSON text back, key for key.
template <class M>
void expect_vidoz_both_ways(const std::vector<std::pair<std::string, std::string>>& vectors) {
    for (const auto& [json, wire] : vectors) {
        const auto from_json = M::from_json_text(json);
        ASSERT_TRUE(from_json.has_value()) << json << ": " << from_json.error().compact();
        EXPECT_EQ(hex(from_json->encode_to_vec()), wire) << json;
        const auto from_wire = M::decode(bytes(wire));
        ASSERT_TRUE(from_wire.has_value()) << wire << ": " << from_wire.error().compact();
        EXPECT_EQ(from_wire->to_json_text(), json) << wire;
    }
}

// The request index holding command `number` at its default value.
VidozClientRequest default_command(std::uint32_t number) {
    const auto alternatives = vgp::default_enum_vector<
        decltype(VidozClientRequest::to_live_vidoz_request_either_data)::value_type>();
    VidozClientRequest request;
    request.to_live_vidoz_request_either_data = alternatives.at(number - 9);
    return request;
}

TEST(VidozBytes, CommandDefaults) {
    const std::vector<std::pair<std::uint32_t, std::string>> defaults = {
        {10, "52 00"},
        {42, "D2 02 00"},
        {12, "62 02 08 00"},
        {14, "72 04 08 00 10 01"},
        {15, "7A 04 08 00 10 00"},
        // Field 6 declared after the oneof is still written before it, and empty options as 32 00.
        {17, "8A 01 0C 08 00 12 00 32 00 5A 04 1A 00 20 00"},
        {20, "A2 01 0E 08 00 10 80 05 18 E0 03 20 3C 28 01 32 00"},
        {22, "B2 01 0A 08 00 12 06 08 01 10 01 18 01"},
        {26, "D2 01 06 08 00 12 02 10 00"},
        {29, "EA 01 06 08 00 18 00 28 00"},
        {31, "FA 01 06 08 00 12 02 12 00"},
        {33, "8A 02 04 08 00 10 00"},
        // not_use_ex (16) is declared before channel_ex_info (15) and so is the default member.
        {36, "A2 02 19 08 00 10 00 18 80 05 20 E0 03 28 00 30 00 38 00 40 00 48 00 50 00 80 01 00"},
        {43, "DA 02 0F 08 00 62 0B 28 FF FF FF FF FF FF FF FF FF 01"},
    };
    for (const auto& [number, wire] : defaults) {
        SCOPED_TRACE(number);
        expect_bytes(default_command(number), wire);
    }
    expect_bytes(VidozClientRequest{}, "82 4E 00");
    VidozClientRequest unset;
    unset.to_live_vidoz_request_either_data.reset();
    EXPECT_EQ(unset.encoded_len(), 0u);
}

TEST(VidozBytes, NestedRequestLayouts) {
    namespace c47 = vc::to_vidoz_47_custom_video_capture;
    c47::ToVidoz47CustomVideoCaptureRequest feed;
    feed.engine_ptr = 7;
    feed.video_track_id = 3;
    expect_bytes(feed, "08 07 10 03");
    EXPECT_EQ(feed.fps.value_or(10), 10u);

    namespace c39 =
        vc::to_vidoz_39_water_vidoz_mark_config::to_vidoz39_water_vidoz_mark_config_request;
    expect_bytes(c39::WaterMarkConfigImageRadioOption{},
                 "0D 00 00 80 3F 15 00 00 80 3F 1D 00 00 80 3F");

    namespace c41 = vc::to_vidoz_41_effect_control::to_vidoz41_effect_control_request;
    c41::PlayEffect11 play;
    play.sound_id = 3;
    play.file_path = "a";
    expect_bytes(
        play, "08 03 12 01 61 18 00 21 00 00 00 00 00 00 F0 3F 29 00 00 00 00 00 00 00 00 30 64");

    namespace c19 = vc::to_vidoz_19_start_screen_capture::to_vidoz19_start_screen_capture_request::
        screen_capture_config;
    c19::ScreenCaptureParameter parameter;
    parameter.exclude_window_list = {5, 9};
    EXPECT_TRUE(hex(parameter.encode_to_vec()).ends_with("38 05 38 09"))
        << hex(parameter.encode_to_vec());

    namespace c16 = vc::to_vidoz_16_enable_audio::to_vidoz16_enable_audio_request;
    expect_bytes(c16::CommandMuteLocalAudioStreamEx{}, "28 00 52 04 1A 00 20 00");
    namespace c15 = vc::to_vidoz_15_enable_video::to_vidoz15_enable_video_request;
    expect_bytes(c15::CommandMuteLocalVideoStreamEx{}, "28 00");
}

TEST(VidozBytes, ReplyVectors) {
    expect_vidoz_both_ways<VidozClientResponse>({
        {R"({"to_live_vidoz_response_either_data":{"ASetVideoMirror12Response":{"to_vidoz_response_either_state_data_12":{"FailedVidoz12Response":{"debug_message":"x"}}}}})",
         "62 05 12 03 0A 01 78"},
        // Replies 27, 38 and 39 answer with members 5 and 6.
        {R"({"to_live_vidoz_response_either_data":{"AAllocSharedMemory27Response":{"to_vidoz_response_either_state_data_27":{"FailedVidoz27Response":{"debug_message":"x"}}}}})",
         "DA 01 05 32 03 0A 01 78"},
        {R"({"to_live_vidoz_response_either_data":{"AFreeVidozLiveEngine38Response":{"to_vidoz_response_either_state_data_38":{"SuccessVidoz38Response":{}}}}})",
         "B2 02 02 2A 00"},
        {R"({"to_live_vidoz_response_either_data":{"AAllocRtcEngine13Response":{"to_vidoz_response_either_state_data_13":{"FailedVidoz13Response":{"debug_message":"e","vidoz_error_code":-5}}}}})",
         "6A 10 12 0E 0A 01 65 10 FB FF FF FF FF FF FF FF FF 01"},
        {R"({"to_live_vidoz_response_either_data":{"AGetDeviceList30Response":{"to_vidoz_response_either_state_data_30":{"SuccessVidoz30Response":{"device_list":[{"device_name":"a","device_id":"b"}],"vidoz_default_data_info_device":null}}}}})",
         "F2 01 0A 0A 08 0A 06 0A 01 61 12 01 62"},
        // The default device's oneof member (4) comes before its field 10.
        {R"({"to_live_vidoz_response_either_data":{"AGetDeviceList30Response":{"to_vidoz_response_either_state_data_30":{"SuccessVidoz30Response":{"device_list":[],"vidoz_default_data_info_device":{"device_type_field_default_which":3,"vidoz_device_info_default_either_data":{"DefaultErrorString":"n"}}}}}}})",
         "F2 01 09 0A 07 12 05 22 01 6E 50 03"},
        {R"({"to_live_vidoz_response_either_data":{"ASetAudioVolume33Response":{"to_vidoz_response_either_state_data_33":{"SuccessVidoz33Response":{"get_command_result_field_data":{"get_command_result_either_data":{"GetPlayBackDeviceVolumeResultData":50}}}}}}})",
         "8A 02 07 0A 05 52 03 A0 01 32"},
        {R"({"to_live_vidoz_response_either_data":{"AGetVidozVersion42Response":{"to_vidoz_response_either_state_data_42":{"SuccessVidoz42Response":{"vidoz_build_number":4321}}}}})",
         "D2 02 05 0A 03 08 E1 21"},
    });
}

TEST(VidozBytes, RenderEventVectors) {
    expect_vidoz_both_ways<VidozRenderRequest>({
        {R"({"to_render_vidoz_request_either_data":{"ROnPermissionError11Request":{"permission_data_field":2}}})",
         "5A 02 08 02"},
        {R"({"to_render_vidoz_request_either_data":{"ROnConnectionStateChanged27Request":{"connection_info_case_either_data":{"ConnectionOnLostCommandData":{}}}}})",
         "DA 01 02 52 00"},
        {R"({"to_render_vidoz_request_either_data":{"ROnEffectChanged28Request":{"connection_info_case_either_data":{"AudioEffectFinishedData10":{"sound_id":5}}}}})",
         "E2 01 04 52 02 08 05"},
    });
    expect_vidoz_both_ways<VidozRenderResponse>({
        {R"({"to_render_vidoz_response_either_data":{"ROnPermissionError11Response":{"to_vidoz_render_response_either_state_data_11":{"SuccessRender11Response":{}}}}})",
         "5A 02 0A 00"},
        {R"({"to_render_vidoz_response_either_data":{"ROnUserOffline16Response":{"to_vidoz_render_response_either_state_data_16":{"SuccessRender16Response":{}}}}})",
         "82 01 02 0A 00"},
    });
    // Event 24 at zero writes all 33 required statistics: a body of 121 bytes, 124 in the index.
    namespace e24 = vr::to_render_24_on_communication_status;
    EXPECT_EQ(e24::ToRender24OnCommunicationStatusRequest{}.encoded_len(), 121u);
    VidozRenderRequest statistics;
    statistics.to_render_vidoz_request_either_data =
        vr::command_to_vidoz_live_render::command_to_vidoz_live_render_request::
            to_render_vidoz_request_either_data::ROnCommunicationStatus24Request{};
    EXPECT_EQ(statistics.encode_to_vec().size(), 124u);
    EXPECT_TRUE(hex(statistics.encode_to_vec()).starts_with("C2 01 79 50 00 58 00"));
}

TEST(VidozDecode, DefaultsAndMemberRules) {
    // Zero bytes give the empty request and reply 10's success.
    EXPECT_EQ(VidozClientRequest::decode({})->to_live_vidoz_request_either_data->index(), 0u);
    const auto empty = VidozClientResponse::decode({});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->to_json_text().find("SuccessVidoz10Response") != std::string::npos, true)
        << empty->to_json_text();
    const auto failed = VidozClientResponse::decode(bytes("62 02 12 00"));
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(failed->to_json_text().find(R"("FailedVidoz12Response":{"debug_message":""})"),
              std::string::npos)
        << failed->to_json_text();
    // A later member replaces an earlier one.
    const auto later = VidozClientResponse::decode(bytes("62 02 0A 00 72 02 0A 00"));
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->to_live_vidoz_response_either_data->index(), 4u);
    // Index fields 48 and 1248 in a reply are skipped and gone from the re-encoding.
    const auto skipped = VidozClientResponse::decode(bytes("62 02 0A 00 82 03 00 82 4E 00"));
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(hex(skipped->encode_to_vec()), "62 02 0A 00");
    // An undeclared field inside a command body is dropped.
    const auto inner = VidozClientRequest::decode(bytes("62 04 08 01 38 05"));
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(hex(inner->encode_to_vec()), "62 02 08 01");
}

TEST(VidozDecode, BadTokenTextNamesItsPath) {
    // Command 17 whose options carry field 36 with the byte FF.
    const auto join = VidozClientRequest::decode(bytes("8A 01 06 32 04 A2 02 01 FF"));
    ASSERT_FALSE(join.has_value());
    const std::string text = join.error().compact();
    EXPECT_NE(text.find("ChannelMediaOption.o_36_token: "), std::string::npos) << text;
    EXPECT_NE(text.find("invalid string value: data is not UTF-8 encoded"), std::string::npos)
        << text;
    EXPECT_NE(text.find("CommandToVidozLiveClientRequest.to_live_vidoz_request_either_data"),
              std::string::npos)
        << text;
}

TEST(VidozDecode, EnumAccessors) {
    namespace c37 = vc::to_vidoz_37_set_video_device_orientation;
    using Source = c37::to_vidoz37_set_video_device_orientation_request::VideoSourceTypeEnum;
    c37::ToVidoz37SetVideoDeviceOrientationRequest orientation;
    orientation.video_source_type_field = 111;
    EXPECT_EQ(orientation.get_video_source_type_field(), Source::VIDEO_SOURCE_CAMERA_THIRD);
    expect_bytes(orientation, "08 00 10 6F 18 00 20 01");
    orientation.video_source_type_field = 16;
    EXPECT_EQ(orientation.get_video_source_type_field(), Source::VIDEO_SOURCE_UNKNOWN);
    expect_bytes(orientation, "08 00 10 10 18 00 20 01");
    EXPECT_FALSE(vgp::enum_from_i32<Source>(16).has_value());
    EXPECT_FALSE(vgp::enum_from_i32<Source>(110).has_value());
    EXPECT_TRUE(vgp::enum_from_i32<Source>(113).has_value());

    namespace c17 = vc::to_vidoz_17_join_channel::to_vidoz17_join_channel_request;
    c17::ChannelMediaOption options;
    for (const std::int32_t stored : {2, 3, 10, -1}) {
        options.o_32_default_video_stream_type = stored;
        EXPECT_EQ(options.get_o_32_default_video_stream_type(),
                  c17::VideoStreamTypeEnum::VIDEO_STREAM_HIGH)
            << stored;
    }
    options.o_32_default_video_stream_type = 9;
    EXPECT_EQ(options.get_o_32_default_video_stream_type(),
              c17::VideoStreamTypeEnum::VIDEO_STREAM_LAYER_6);
}

// The set's JSON keys are the schema's names as declared, camel case included; the Tencent set's
// snake-case keys do not apply here.
TEST(VidozJson, KeysAreTheDeclaredNames) {
    namespace r25 =
        vr::to_render_25_on_remote_media_status::to_render25_on_remote_media_status_request;
    namespace c19 = vc::to_vidoz_19_start_screen_capture::to_vidoz19_start_screen_capture_request;
    r25::RemoveVideoStatus status;
    status.decoder_output_frame_rate = 30;
    const std::string text = status.to_json_text();
    EXPECT_NE(text.find(R"("decoder_output_frameRate":30)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("rendered_output_frame_rate":null)"), std::string::npos) << text;
    EXPECT_EQ(text.find("decoder_output_frame_rate"), std::string::npos) << text;
    EXPECT_EQ(r25::RemoveVideoStatus::from_json_text(text).value(), status);
    // The code name is not a key of this set: it is skipped like any unknown key.
    std::string snake = text;
    snake.replace(snake.find("frameRate"), 9, "frame_rate");
    EXPECT_EQ(r25::RemoveVideoStatus::from_json_text(snake).value().decoder_output_frame_rate,
              std::nullopt);

    c19::ScreenCaptureClassical classical;
    classical.share_type.emplace(std::in_place_index<1>);
    std::get<1>(*classical.share_type).value = 7;
    const std::string choice = classical.to_json_text();
    EXPECT_NE(choice.find(R"("ShareType":{"WindowId":7})"), std::string::npos) << choice;
    EXPECT_EQ(c19::ScreenCaptureClassical::from_json_text(choice).value(), classical);
}

TEST(VidozDebugText, TokensAreHidden) {
    namespace c17 = vc::to_vidoz_17_join_channel;
    c17::ToVidoz17JoinChannelRequest join;
    join.token = "TOKEN-SECRET";
    join.join_option_field.o_36_token = "OPTION-SECRET";
    for (const std::string& text : {join.debug_text(), join.debug_text_pretty()})
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
}

TEST(VidozAnswers, TableRowsAreTheSchemasMembers) {
    live_answer_checks::expect_table_matches_schema<VidozClientResponse>(
        kVidozLiveClientAnswers,
        "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/"
        "command_to_vidoz_live_client.proto",
        [](VidozClientResponse& m) -> auto& { return m.to_live_vidoz_response_either_data; },
        "success_vidoz_N_response", "failed_vidoz_N_response",
        [](std::uint32_t) { return "debug_message"; });
    live_answer_checks::expect_table_matches_schema<VidozRenderResponse>(
        kVidozLiveRenderAnswers,
        "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_render/"
        "command_to_vidoz_live_render.proto",
        [](VidozRenderResponse& m) -> auto& { return m.to_render_vidoz_response_either_data; },
        "success_render_N_response", "failed_render_N_response",
        [](std::uint32_t event) { return event == 10 ? "error_message" : "debug_message"; });
}

TEST(VidozAnswers, ReplyOfAnotherCommandDoesNotAnswer) {
    // Command 29 answered with reply 12, or with no bytes: both decode as a success, neither
    // answers command 29.
    for (const std::string reply : {"62 02 0A 00", ""}) {
        EXPECT_TRUE(VidozClientResponse::decode(bytes(reply)).has_value());
        EXPECT_FALSE(
            LiveAnswerCheck::answered(bytes(reply), kVidozLiveClientAnswers, 29).has_value())
            << reply;
    }
    const auto own =
        LiveAnswerCheck::answered(bytes("B2 02 02 32 00"), kVidozLiveClientAnswers, 38);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->m_state_number, 6u);
}

}  // namespace
