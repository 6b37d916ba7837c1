// The wrappers from outside: a sent wrapper's envelope read back by protoc, wrappers built and
// emptied by payload type, their type facts and debug forms, and the packet codes.

#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "bridge_test_support.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/data_stream_packet_code.hpp"

namespace {

using namespace vudo_proto_socket_bridge;
using vudo_proto_helpers::from_data_field_value;
using vudo_proto_helpers::to_data_field_value;

std::string envelope_text(ToTargetEitherData envelope) {
    CommandDataToTarget target;
    target.to_target_either_data = std::move(envelope);
    return bridge_test::protoc_decode("command.command_data_to_target.CommandDataToTarget",
                                      "proto_google_orrin/command/command_data_to_target.proto",
                                      target.encode_to_vec());
}

template <class W>
std::function<ToTargetEitherData()> sent(W wrapper) {
    return [wrapper] {
        auto out = bridge_test::finish(convert_into_target_either_data(wrapper));
        EXPECT_TRUE(out.has_value());
        return *std::move(out);
    };
}

struct EnvelopeCase {
    std::string name;
    std::function<ToTargetEitherData()> convert;
    std::string expected;  // protoc's text, nested fields only
};

TEST(CommandWrappers, EverySentWrapperBecomesItsEnvelopeAlternative) {
    namespace send_request = CommandWrapperSendRequestLiveEngineAlternatives;
    const std::vector<EnvelopeCase> cases = {
        {"live engine zgo render request",
         sent(CommandWrapperSendRequestLiveEngine(
             send_request::ClientSendRequestToGenericZgoRender{})),
         "to_module_generic_zgo_request_response_data {\n  to_live_zgo_render_request_data {"},
        {"render page zgo render reply",
         sent(CommandWrapperSendResponseVideoViewRender(std::in_place_index<2>)),
         "to_module_generic_zgo_request_response_data {\n  to_live_zgo_render_response_data {"},
        {"render page shared-memory request",
         sent(CommandWrapperSendRequestVideoViewRender(std::in_place_index<6>)),
         "to_module_live_custom_private_request_response_data {\n  "
         "to_shared_memory_client_request_data {"},
        {"live engine shared-memory reply",
         sent(CommandWrapperSendResponseLiveEngine(std::in_place_index<8>)),
         "to_module_live_custom_private_request_response_data {\n  "
         "to_shared_memory_client_response_data {"},
        {"live engine face T reply",
         sent(CommandWrapperSendResponseLiveEngine(std::in_place_index<4>)),
         "to_t_face_native_module_field_data {\n  to_t_face_native_response_data {"},
        {"live engine vidoz reply",
         sent(CommandWrapperSendResponseLiveEngine(std::in_place_index<0>)),
         "to_vidoz_live_client_response_data {"},
        {"service manager reply", sent(CommandWrapperSendResponseServiceManager()),
         "to_native_module_request_response_data {\n  to_service_manager_response_data {"},
        {"downloader reply", sent(CommandWrapperSendResponseUdpDownloader()),
         "to_native_module_request_response_data {\n  to_udp_client_response_data {"},
        {"main process reply", sent(CommandWrapperSendResponseElectronMaster()),
         "to_native_module_request_response_data {\n  to_electron_main_response_data {"},
        {"browser page reply", sent(CommandWrapperSendResponseElectronBrowser()),
         "to_electron_browser_response_data {"},
        {"verez service reply", sent(CommandWrapperSendResponseVerezService()),
         "to_module_verez_socket_request_response_data {\n  to_verez_service_response_data {"},
        {"verez client reply", sent(CommandWrapperSendResponseVerezClient()),
         "to_module_verez_socket_request_response_data {\n  to_verez_client_response_data {"},
        {"downloader to browser page",
         sent(CommandWrapperSendRequestUdpDownloader(std::in_place_index<2>)),
         "to_electron_browser_request_data {"},
        {"downloader to service manager",
         sent(CommandWrapperSendRequestUdpDownloader(std::in_place_index<3>)),
         "to_native_module_request_response_data {\n  to_service_manager_request_data {"},
        {"browser page to downloader",
         sent(CommandWrapperSendRequestElectronBrowser(std::in_place_index<1>)),
         "to_native_module_request_response_data {\n  to_udp_client_request_data {"},
        {"main process to downloader",
         sent(CommandWrapperSendRequestElectronMaster(std::in_place_index<1>)),
         "to_native_module_request_response_data {\n  to_udp_client_request_data {"},
        {"verez client to verez service",
         sent(CommandWrapperSendRequestVerezClient(std::in_place_index<1>)),
         "to_module_verez_socket_request_response_data {\n  to_verez_service_request_data {"},
        {"render page to face B",
         sent(CommandWrapperSendRequestVideoViewRender(std::in_place_index<4>)),
         "to_b_face_native_request_data {"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(envelope_text(c.convert()).find(c.expected), std::string::npos)
            << envelope_text(c.convert());
    }
}

TEST(CommandWrappers, TheFirstAlternativeOfEverySendRequestWrapperIsTheServerQuery) {
    const std::vector<std::function<ToTargetEitherData()>> first = {
        sent(CommandWrapperSendRequestLiveEngine()),
        sent(CommandWrapperSendRequestServiceManager()),
        sent(CommandWrapperSendRequestUdpDownloader()),
        sent(CommandWrapperSendRequestVideoViewRender()),
        sent(CommandWrapperSendRequestElectronBrowser()),
        sent(CommandWrapperSendRequestElectronMaster()),
        sent(CommandWrapperSendRequestVerezService()),
        sent(CommandWrapperSendRequestVerezClient()),
    };
    for (const auto& convert : first) {
        const ToTargetEitherData envelope = convert();
        EXPECT_TRUE(std::holds_alternative<envelope::ToServerRequestData>(envelope));
        EXPECT_EQ(envelope_text(envelope).rfind("to_server_request_data {", 0), 0u);
    }
}

TEST(CommandWrappers, AWrapperIsBuiltFromAPayloadOfItsOwnTypesOnly) {
    auto built =
        from_data_field_value<CommandWrapperReceivedResponseLiveEngine>(CommandToServerResponse{});
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(built->index(), 0u);

    auto refused = from_data_field_value<CommandWrapperReceivedResponseLiveEngine>(
        CommandToServiceManagerResponse{});
    ASSERT_FALSE(refused.has_value());
    const std::string text = refused.error().compact();
    EXPECT_NE(text.find("command_wrapper_system/client_live_engine/"
                        "command_wrapper_received_response_live_engine:"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(", CommandToServiceManagerResponse, from_data_field_value not support yet"),
              std::string::npos)
        << text;

    auto reply = from_data_field_value<CommandWrapperSendResponseLiveEngine>(
        CommandToGenericTencentLiveClientResponse{});
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->index(), 7u);
}

template <class W>
std::function<std::string()> refusal_of_server_request() {
    return [] {
        auto refused = from_data_field_value<W>(CommandToServerRequest{});
        EXPECT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().size(), 1u);
        return refused.error().elements()[0]->debug_text(false);
    };
}

TEST(CommandWrappers, ARefusedPayloadIsPositionedAtTheLineOfItsWrappersConversions) {
    const std::pair<std::function<std::string()>, std::string> cases[] = {
        {refusal_of_server_request<CommandWrapperReceivedResponseLiveEngine>(),
         "client_live_engine/command_wrapper_received_response_live_engine:11"},
        {refusal_of_server_request<CommandWrapperReceivedRequestLiveEngine>(),
         "client_live_engine/command_wrapper_received_request_live_engine:87"},
        {refusal_of_server_request<CommandWrapperReceivedResponseVideoViewRender>(),
         "client_video_render_page/command_wrapper_received_response_video_view_render:25"},
        {refusal_of_server_request<CommandWrapperReceivedRequestVideoViewRender>(),
         "client_video_render_page/command_wrapper_received_request_video_view_render:54"},
        {refusal_of_server_request<CommandWrapperReceivedResponseServiceManager>(),
         "client_service_manager/command_wrapper_received_response_service_manager:15"},
        {refusal_of_server_request<CommandWrapperReceivedResponseUdpDownloader>(),
         "client_udp_downloader/command_wrapper_received_response_udp_downloader:15"},
        {refusal_of_server_request<CommandWrapperReceivedRequestUdpDownloader>(),
         "client_udp_downloader/command_wrapper_received_request_udp_downloader:30"},
    };
    for (const auto& [refuse, position] : cases) {
        EXPECT_EQ(refuse(), "command_wrapper_system/" + position +
                                ", CommandToServerRequest, from_data_field_value not support yet");
    }
}

TEST(CommandWrappers, APayloadIsTakenOutByItsType) {
    CommandToServiceManagerResponse answer;
    answer.to_service_manager_either_data_response.reset();
    const auto wrapper =
        from_data_field_value<CommandWrapperReceivedResponseServiceManager>(answer).value();
    auto taken = to_data_field_value<CommandToServiceManagerResponse>(wrapper);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, answer);

    auto other = to_data_field_value<CommandToUdpClientResponse>(wrapper);
    ASSERT_FALSE(other.has_value());
    EXPECT_NE(other.error().compact().find(
                  ", target type: CommandToUdpClientResponse, to_data_field_value not support yet, "
                  "source type: CommandWrapperReceivedResponseServiceManager"),
              std::string::npos)
        << other.error().compact();
}

TEST(CommandWrappers, DefaultEnumVectorsHoldOneValuePerAlternative) {
    EXPECT_EQ(vudo_google_proto::default_enum_vector<CommandWrapperSendRequestLiveEngine>().size(),
              6u);
    EXPECT_EQ(vudo_google_proto::default_enum_vector<CommandWrapperSendResponseLiveEngine>().size(),
              9u);
    EXPECT_EQ(
        vudo_google_proto::default_enum_vector<CommandWrapperSendResponseServiceManager>().size(),
        1u);
    EXPECT_EQ(
        vudo_google_proto::default_enum_vector<CommandWrapperSendResponseVerezClient>().size(), 1u);
    const auto codes = DataStreamPacketCode::default_enum_vector();
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0].debug_name(), "Proto");
    EXPECT_EQ(codes[1].debug_name(), "Json");
    EXPECT_EQ(codes[2].debug_name(), "Binary");
}

TEST(CommandWrappers, PacketCodesFromNumbers) {
    for (std::int32_t none : {0, 1, 5, -1})
        EXPECT_FALSE(DataStreamPacketCode::from_i32(none)) << none;
    EXPECT_EQ(DataStreamPacketCode::from_i32(3)->value, DataStreamPacketCode::Json);
    EXPECT_EQ(DataStreamPacketCode::from_i32(2)->value, DataStreamPacketCode::Proto);
    EXPECT_EQ(DataStreamPacketCode::from_i32(4)->value, DataStreamPacketCode::Binary);
}

TEST(CommandWrappers, TypeFactsEndInTheWrappersName) {
    using Facts = vizuzaror_base::TraitSourcePath<CommandWrapperReceivedRequestLiveEngine>;
    EXPECT_EQ(Facts::struct_name(), "CommandWrapperReceivedRequestLiveEngine");
    EXPECT_EQ(Facts::struct_name_with_id().rfind("CommandWrapperReceivedRequestLiveEngine::<0x", 0),
              0u);
    EXPECT_NE(Facts::struct_name_with_id(),
              vizuzaror_base::TraitSourcePath<
                  CommandWrapperReceivedResponseLiveEngine>::struct_name_with_id());
    EXPECT_EQ(Facts::module_path(),
              "crate_vudo_proto_socket_bridge::command_wrapper_system::client_live_engine::"
              "command_wrapper_received_request_live_engine");
}

TEST(CommandWrappers, DebugFormsNameThePayloadWhereTheWrapperDoes) {
    const CommandWrapperReceivedRequestLiveEngine named;
    EXPECT_EQ(
        named.debug_text(false).rfind(
            "ClientReceivedRequestToVidozLive { i_request: CommandToVidozLiveClientRequest", 0),
        0u)
        << named.debug_text(false);
    const CommandWrapperReceivedRequestLiveEngine unnamed(std::in_place_index<1>);
    EXPECT_EQ(unnamed.debug_text(false).rfind(
                  "ClientReceivedRequestToTencentLive(CommandToTencentLiveClientRequest", 0),
              0u)
        << unnamed.debug_text(false);
}

}  // namespace
