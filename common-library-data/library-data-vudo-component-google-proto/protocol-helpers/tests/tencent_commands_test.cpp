// The Tencent live command set: the byte layouts and JSON forms of its commands, answers, render
// events and envelopes, its decode errors and enum defaults, what its debug texts hide, and the
// answer table that pairs every command with its success and failure members.

#include <gtest/gtest.h>

#include "live_answer_checks.hpp"
#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/command_to_tencent_live_client.msg.hpp"
#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_render/command_to_tencent_live_render.msg.hpp"
#include "spaced_hex.hpp"
#include "vudo_proto_helpers/live_answer_table.hpp"

namespace {

namespace vgp = ::vudo_google_proto;
namespace tl = vgp::command::module_live_tencent;
using TencentClientRequest =
    tl::to_tencent_live_client::command_to_tencent_live_client::CommandToTencentLiveClientRequest;
using TencentClientResponse =
    tl::to_tencent_live_client::command_to_tencent_live_client::CommandToTencentLiveClientResponse;
using TencentRenderRequest =
    tl::to_tencent_live_render::command_to_tencent_live_render::CommandToTencentLiveRenderRequest;
using TencentRenderResponse =
    tl::to_tencent_live_render::command_to_tencent_live_render::CommandToTencentLiveRenderResponse;
using vudo_proto_helpers::kTencentLiveClientAnswers;
using vudo_proto_helpers::kTencentLiveRenderAnswers;
using vudo_proto_helpers::LiveAnswerCheck;

using test_support::bytes;
using test_support::hex;

struct Vector {
    std::string json;
    std::string wire;
};

// The JSON text gives the bytes, and the bytes give the JSON text back, key for key.
template <class M>
void expect_tencent_both_ways(const std::vector<Vector>& vectors) {
    for (const auto& [json, wire] : vectors) {
        const auto from_json = M::from_json_text(json);
        ASSERT_TRUE(from_json.has_value()) << json << ": " << from_json.error().compact();
        EXPECT_EQ(hex(from_json->encode_to_vec()), wire) << json;
        EXPECT_EQ(from_json->encoded_len(), bytes(wire).size()) << json;
        const auto from_wire = M::decode(bytes(wire));
        ASSERT_TRUE(from_wire.has_value()) << wire << ": " << from_wire.error().compact();
        EXPECT_EQ(from_wire->to_json_text(), json) << wire;
    }
}

const std::string kEngine1 = R"("engine_pointer_info":{"engine_pointer":1,"instance_index":0})";

TEST(TencentBytes, ClientEnvelopeVectors) {
    expect_tencent_both_ways<TencentClientRequest>({
        {R"({"to_tencent_live_request_either_data":{"EmptyCommandEitherFieldData":{}}})",
         "82 4E 00"},
        {R"({"to_tencent_live_request_either_data":{"TestLogInfo":0}})", "A0 06 00"},
        {R"({"to_tencent_live_request_either_data":{"AGetVersion10Request":{}}})", "52 00"},
        // Field 1 before the operation oneof, whose smallest member is 2.
        {R"({"to_tencent_live_request_either_data":{"AChangeVideoViewState12Request":{"engine_pointer_info":{"engine_pointer":0,"instance_index":0},"change_video_view_either_data":{"EmptyCommandEitherFieldData":{}}}}})",
         "62 09 0A 04 08 00 10 00 82 4E 00"},
        {R"({"to_tencent_live_request_either_data":{"AChangeAudioState13Request":{"engine_pointer_info":{"engine_pointer":0,"instance_index":0},"change_audio_state_either_data":{"MuteDataLocalAudio":{"mute_local":true}}}}})",
         "6A 0A 0A 04 08 00 10 00 62 02 08 01"},
    });
    expect_tencent_both_ways<TencentClientResponse>({
        // Command 15 answers with members 5 and 6.
        {R"({"to_tencent_live_response_either_data":{"AAllocSharedMemoryTencent15Response":{"to_tencent_live_response_either_state_data_15":{"FailedTencentLive15Response":{"debug_message":"x"}}}}})",
         "7A 05 32 03 0A 01 78"},
    });
}

TEST(TencentBytes, DefaultsOfTheEnvelopesAndCommands) {
    // Zero bytes give the first declared member: the empty request, command 10's success.
    const auto request = TencentClientRequest::decode({});
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->to_tencent_live_request_either_data->index(), 0u);
    EXPECT_EQ(hex(request->encode_to_vec()), "82 4E 00");
    EXPECT_EQ(hex(TencentClientRequest{}.encode_to_vec()), "82 4E 00");
    const auto response = TencentClientResponse::decode({});
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->to_tencent_live_response_either_data->index(), 0u);
    EXPECT_EQ(TencentRenderRequest::decode({})->to_tencent_render_request_either_data->index(), 0u);
    EXPECT_EQ(hex(TencentRenderRequest::decode({})->encode_to_vec()), "82 4E 00");
    // Event 10's success holds its required text, written although empty.
    EXPECT_EQ(hex(TencentRenderResponse::decode({})->encode_to_vec()), "52 04 0A 02 0A 00");

    // An unset oneof writes nothing.
    TencentClientRequest unset;
    unset.to_tencent_live_request_either_data.reset();
    EXPECT_EQ(unset.encoded_len(), 0u);

    // The compact form numbers the request members from 0 (1248) to 23 (the diagnostic 100), in
    // declaration order.
    EXPECT_EQ(TencentClientRequest::decode(bytes("A0 06 00"))
                  ->to_tencent_live_request_either_data->index(),
              23u);
    const auto alternatives = vgp::default_enum_vector<
        decltype(TencentClientRequest::to_tencent_live_request_either_data)::value_type>();
    ASSERT_EQ(alternatives.size(), 24u);
    TencentClientRequest command16;
    command16.to_tencent_live_request_either_data = alternatives[7];
    EXPECT_TRUE(hex(command16.encode_to_vec()).starts_with("82 01 "))
        << hex(command16.encode_to_vec());
}

TEST(TencentBytes, RenderEventVectors) {
    expect_tencent_both_ways<TencentRenderRequest>({
        // Event 14: the empty member first, then the user, available, and the engine reference.
        {R"({"to_tencent_render_request_either_data":{"ROnRemoteUserPublishChanged14Request":{"stream_user_id":"u7","available":true,)" +
             kEngine1 + R"(,"remote_user_stream_either_data":{"VideoDataPublish":{}}}}})",
         "72 0E 0A 00 32 02 75 37 38 01 5A 04 08 01 10 00"},
        // Event 16: a negative enum value takes ten bytes.
        {R"({"to_tencent_render_request_either_data":{"ROnAudioVideoStateChanged16Request":{"remote_user_id":"a",)" +
             kEngine1 +
             R"(,"video_audio_state_update_changed_either_data":{"RemoteDataAudioStateUpdate":{"audio_video_status_type":1,"audio_video_changed_reason":-1}}}}})",
         "82 01 18 1A 0D 10 01 18 FF FF FF FF FF FF FF FF FF 01 3A 01 61 5A 04 08 01 10 00"},
        {R"({"to_tencent_render_request_either_data":{"ROnCloudConnected18Request":{)" + kEngine1 +
             R"(,"cloud_connected_either_data":{"CloudDataConnectLost":{}}}}})",
         "92 01 08 1A 00 5A 04 08 01 10 00"},
        {R"({"to_tencent_render_request_either_data":{"ROnTencentDeviceStateChanged19Request":{)" +
             kEngine1 +
             R"(,"tencent_device_state_changed_either_data":{"DesktopDataState":{"tencent_device_state_desktop_either_data":{"TestDataMicroPhoneVolume":{"volume":30}}}}}}})",
         "9A 01 0C 32 04 3A 02 08 1E 5A 04 08 01 10 00"},
        // Events 21 to 23 carry the engine reference as field 7, before their oneof.
        {R"({"to_tencent_render_request_either_data":{"ROnEffectEvent21Request":{)" + kEngine1 +
             R"(,"effect_event_either_data":{"OnComplete14Data":{"music_id":3,"error_code":0}}}}})",
         "AA 01 0C 3A 04 08 01 10 00 72 04 28 03 30 00"},
        {R"({"to_tencent_render_request_either_data":{"ROnMediaStreamEvent22Request":{)" +
             kEngine1 +
             R"(,"media_stream_either_data":{"OnSwitchRoom20Data":{"error_code":0,"error_message":null}}}}})",
         "B2 01 0B 3A 04 08 01 10 00 A2 01 02 08 00"},
        {R"({"to_tencent_render_request_either_data":{"ROnRecordEvent23Request":{)" + kEngine1 +
             R"(,"record_event_either_data":{"OnRecordProcess11Data":{"duration_micro_sec":1500000,"storage_file_path":"p"}}}}})",
         "BA 01 0F 3A 04 08 01 10 00 5A 07 08 E0 C6 5B 5A 01 70"},
    });
    expect_tencent_both_ways<TencentRenderResponse>({
        {R"({"to_tencent_render_response_either_data":{"ROnRoomEvent12Response":{"to_tencent_render_response_either_state_data_12":{"SuccessRender12Response":{}}}}})",
         "62 02 0A 00"},
        {R"({"to_tencent_render_response_either_data":{"ROnAudioVideoStateChanged16Response":{"to_tencent_render_response_either_state_data_16":{"FailedRender16Response":{"error_message":"no"}}}}})",
         "82 01 06 12 04 0A 02 6E 6F"},
    });
}

TEST(TencentJson, KeysOfCamelCaseAndReservedFieldNames) {
    namespace stat = tl::to_tencent_live_render::to_tencent_render_17_on_quality_statistic::
        to_tencent_render17_on_quality_statistic_request;
    stat::TencentStatistic statistic;
    statistic.app_cpu = 12;
    statistic.remote_statistics_array.emplace_back().point2_point_delay = 9;
    const std::string text = statistic.to_json_text();
    EXPECT_TRUE(text.starts_with(R"({"app_cpu":12,"system_cpu":0,)")) << text;
    EXPECT_NE(text.find(R"("point2_point_delay":9)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("local_statistics_array":[])"), std::string::npos) << text;
    EXPECT_EQ(stat::TencentStatistic::from_json_text(text), statistic);
    // The proto name in place of the key leaves the required key missing.
    std::string camel = text;
    camel.replace(camel.find("app_cpu"), 7, "appCpu");
    EXPECT_FALSE(stat::TencentStatistic::from_json_text(camel).has_value());

    namespace noise = tl::to_tencent_live_client::to_tencent_live_24_instance_config::
        to_tencent_live24_instance_config_request::experiment_interface_message_noise;
    noise::ApiConfigKeyValue setting;
    setting.default_ = "d";
    EXPECT_EQ(setting.to_json_text(), R"({"key":"","value":"","default":"d"})");
    EXPECT_EQ(hex(setting.encode_to_vec()), "0A 00 12 00 1A 01 64");
}

TEST(TencentDecode, ErrorsNameTheirPath) {
    const auto underflow = TencentClientRequest::decode(bytes("52 05"));
    ASSERT_FALSE(underflow.has_value());
    EXPECT_NE(underflow.error().compact().find(
                  "CommandToTencentLiveClientRequest.to_tencent_live_request_either_data: buffer "
                  "underflow"),
              std::string::npos)
        << underflow.error().compact();
    const auto render = TencentRenderResponse::decode(bytes("52 03 0A"));
    ASSERT_FALSE(render.has_value());
    EXPECT_NE(render.error().compact().find(
                  "CommandToTencentLiveRenderResponse.to_tencent_render_response_either_data"),
              std::string::npos)
        << render.error().compact();
}

TEST(TencentDecode, EnumAccessorsGiveTheDeclaredDefaults) {
    namespace v12 = tl::to_tencent_live_client::to_tencent_live_12_change_video_view_state::
        to_tencent_live12_change_video_view_state_request;
    namespace r15 = tl::to_tencent_live_render::to_tencent_render_15_on_first_frame_state::
        to_tencent_render15_on_first_frame_state_request;
    v12::SetVideoEncodeParameter encode;
    EXPECT_EQ(hex(encode.encode_to_vec()), "08 72 10 00 18 0F 20 80 20 28 80 04 30 00");
    encode.video_resolution = 8;
    EXPECT_EQ(encode.get_video_resolution(),
              v12::TencentVideoResolution::TRTCVideoResolution_1920_1080);
    // A stream type the enum lacks stays as it came; the accessor gives the field's default.
    const auto remote = v12::SetRemoteRenderParameter::decode(bytes("10 07"));
    ASSERT_TRUE(remote.has_value());
    EXPECT_EQ(remote->stream_type, 7);
    EXPECT_EQ(remote->get_stream_type(), r15::TencentVideoStreamType::TRTCVideoStreamTypeBig);
    // Without a default of its own a field takes the enum's first value, -1 here.
    EXPECT_EQ(r15::VideoFirstFrame{}.video_data_stream_type, -1);
    EXPECT_EQ(r15::VideoFirstFrame{}.get_video_data_stream_type(),
              r15::TencentVideoStreamType::TRTCVideoStreamTypeUnknown);
    tl::to_tencent_live_client::to_tencent_live_11_alloc_tencent_live_engine::
        ToTencentLive11AllocTencentLiveEngineRequest alloc;
    EXPECT_EQ(static_cast<int>(alloc.get_face_category_enum()), 0);  // CategoryProtoFaceN
}

TEST(TencentDebugText, CredentialsAreHidden) {
    const auto entry = TencentClientRequest::from_json_text(
        R"({"to_tencent_live_request_either_data":{"ARoomEnterLeaveTencent18Request":{"engine_pointer_info":{"engine_pointer":1,"instance_index":0},"enter_leave_room_either_data":{"EnterRoomParameterField":{"enter_room_parameter":{"sdk_app_id":1,"user_id":"teacher","user_sig":"SIG-SECRET","room_info":null,"role_field":20,"stream_id":null,"user_define_record_id":null,"private_map_key":"MAP-SECRET","business_info":null,"room_ident_either_data":{"StringRoomId":"class"}},"enter_room_scene":0}}}}})");
    ASSERT_TRUE(entry.has_value()) << entry.error().compact();
    const auto room_switch = TencentClientRequest::from_json_text(
        R"({"to_tencent_live_request_either_data":{"AInstanceConfig24Request":{"engine_pointer_info":{"engine_pointer":1,"instance_index":0},"instance_config_either_data":{"SwitchRoomField12Data":{"switching_room_info":{"room_ident_either_data":{"RoomIdNumber":5}},"user_sig_data":"SIGDATA-SECRET","private_map_key":"KEY-SECRET"}}}}})");
    ASSERT_TRUE(room_switch.has_value()) << room_switch.error().compact();
    for (const std::string& text : {entry->debug_text(), entry->debug_text_pretty(),
                                    room_switch->debug_text(), room_switch->debug_text_pretty()}) {
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    }
    EXPECT_NE(entry->debug_text().find("teacher"), std::string::npos) << entry->debug_text();
}

TEST(TencentAnswers, TableRowsAreTheSchemasMembers) {
    live_answer_checks::expect_table_matches_schema<TencentClientResponse>(
        kTencentLiveClientAnswers,
        "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/"
        "command_to_tencent_live_client.proto",
        [](TencentClientResponse& m) -> auto& { return m.to_tencent_live_response_either_data; },
        "success_tencent_live_N_response", "failed_tencent_live_N_response",
        [](std::uint32_t) { return "debug_message"; });
    live_answer_checks::expect_table_matches_schema<TencentRenderResponse>(
        kTencentLiveRenderAnswers,
        "proto_google_orrin/command/module_live_tencent/to_tencent_live_render/"
        "command_to_tencent_live_render.proto",
        [](TencentRenderResponse& m) -> auto& { return m.to_tencent_render_response_either_data; },
        "success_render_N_response", "failed_render_N_response",
        [](std::uint32_t) { return "error_message"; });
}

TEST(TencentAnswers, RepliesThatDoNotAnswerGiveTheCommandsFailure) {
    const auto row = LiveAnswerCheck::row_of(kTencentLiveClientAnswers, 18);
    ASSERT_TRUE(row.has_value());
    // Command 18 answered with command 10's member, with no bytes, or without a state member:
    // each decodes as some success, and none answers.
    const std::vector<std::pair<std::string, std::string>> replies = {
        {"52 02 0A 00", "without a command member"},
        {"", "without a command member"},
        {"92 01 00", "answer of command 18 without a success or failure member"},
    };
    for (const auto& [reply, missing] : replies) {
        EXPECT_TRUE(TencentClientResponse::decode(bytes(reply)).has_value()) << reply;
        const auto state = LiveAnswerCheck::answered(bytes(reply), kTencentLiveClientAnswers, 18);
        ASSERT_FALSE(state.has_value()) << reply;
        const std::string reason = state.error().compact();
        EXPECT_NE(reason.find(missing), std::string::npos) << reason;
        const auto given =
            TencentClientResponse::decode(LiveAnswerCheck::failed_reply(*row, reason));
        ASSERT_TRUE(given.has_value());
        EXPECT_EQ(given->to_tencent_live_response_either_data->index(), 8u);
        EXPECT_NE(given->to_json_text().find("FailedTencentLive18Response"), std::string::npos);
        EXPECT_NE(given->to_json_text().find(missing), std::string::npos) << given->to_json_text();
    }
    const auto failed =
        LiveAnswerCheck::answered(bytes("92 01 05 12 03 0A 01 78"), kTencentLiveClientAnswers, 18);
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->m_command_number, 18u);
    EXPECT_EQ(failed->m_state_number, 2u);
    // Command 15's own numbers; the diagnostic request has no row, as it is answered empty.
    EXPECT_TRUE(
        LiveAnswerCheck::answered(bytes("7A 02 2A 00"), kTencentLiveClientAnswers, 15).has_value());
    EXPECT_FALSE(
        LiveAnswerCheck::answered(bytes("7A 02 0A 00"), kTencentLiveClientAnswers, 15).has_value());
    EXPECT_FALSE(LiveAnswerCheck::row_of(kTencentLiveClientAnswers, 100).has_value());
}

}  // namespace
