// Payload selection by type name on the generated oneofs of the downloader, service-keeper and
// Vidoz sets: the held payload comes out as a copy, any other payload type gives the error that
// names both types, and a type that is no payload of the oneof does not compile.

#include "vudo_proto_helpers/trait_convert_field_data.hpp"

#include <gtest/gtest.h>

#include "bridge_test_support.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"

namespace {

using namespace vudo_proto_socket_bridge;
namespace udp = proto_command::module_native::to_udp_client;
using Replies =
    udp::command_to_udp_client::command_to_udp_client_response::ToUdpClientResponseEitherData;
using Cancel = udp::to_udp_client_12_cancel_download_task::ToUdpClient12CancelDownloadTaskResponse;
using Debug = udp::to_udp_client_10_debug_message::ToUdpClient10DebugMessageResponse;
using vudo_proto_helpers::from_data_field_value;
using vudo_proto_helpers::to_data_field_value;

template <class T, class V>
concept Selectable = requires(const V& v) { to_data_field_value<T>(v); };

TEST(PayloadByTypeName, TheHeldPayloadComesOutAsACopy) {
    const auto replies = from_data_field_value<Replies>(Cancel{}).value();
    EXPECT_EQ(replies.index(), 2u);
    auto cancel = to_data_field_value<Cancel>(replies);
    ASSERT_TRUE(cancel.has_value());
    EXPECT_EQ(*cancel, Cancel{});
    EXPECT_EQ(replies.index(), 2u);
}

TEST(PayloadByTypeName, AnotherPayloadNamesBothTypes) {
    const auto replies = from_data_field_value<Replies>(Cancel{}).value();
    auto debug = to_data_field_value<Debug>(replies);
    ASSERT_FALSE(debug.has_value());
    const std::string text = debug.error().compact();
    EXPECT_NE(text.find("command_to_udp_client:"), std::string::npos) << text;
    EXPECT_NE(text.find(", target type: ToUdpClient10DebugMessageResponse, to_data_field_value not "
                        "support yet, source type: ToUdpClientResponseEitherData"),
              std::string::npos)
        << text;
}

TEST(PayloadByTypeName, AFailedStateIsNotTheSuccess) {
    Debug reply;
    reply.to_udp_client_response_either_state_data_10.emplace(std::in_place_index<1>);
    using Success = udp::to_udp_client_10_debug_message::ToUdpClient10DebugMessageResponseSuccess;
    auto success = to_data_field_value<Success>(*reply.to_udp_client_response_either_state_data_10);
    ASSERT_FALSE(success.has_value());
    EXPECT_NE(
        success.error().compact().find("target type: ToUdpClient10DebugMessageResponseSuccess"),
        std::string::npos);
}

TEST(PayloadByTypeName, AValueOfNoAlternativeIsRefused) {
    auto built = from_data_field_value<Replies>(CommandToServerRequest{});
    ASSERT_FALSE(built.has_value());
    EXPECT_NE(built.error().compact().find(
                  ", CommandToServerRequest, from_data_field_value not support yet"),
              std::string::npos);
    // Asking for a type that the oneof does not hold does not compile.
    static_assert(!Selectable<CommandToServerRequest, Replies>);
    static_assert(Selectable<Cancel, Replies>);
}

namespace vidoz = proto_command::module_live_vidoz::to_vidoz_live_client;
using VidozReplies = vidoz::command_to_vidoz_live_client::command_to_vidoz_live_client_response::
    ToLiveVidozResponseEitherData;
using Mute = vidoz::to_vidoz_29_mute_remote_stream::ToVidoz29MuteRemoteStreamResponse;
using Devices = vidoz::to_vidoz_30_get_device_list::ToVidoz30GetDeviceListResponse;

// The reply index that protoc writes for a text form, decoded by our codec.
VidozReplies vidoz_replies(const std::string& text) {
    const auto bytes = bridge_test::protoc_encode(
        "command.module_live_vidoz.to_vidoz_live_client.command_to_vidoz_live_client."
        "CommandToVidozLiveClientResponse",
        "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/"
        "command_to_vidoz_live_client.proto",
        text);
    EXPECT_TRUE(text.empty() || !bytes.empty()) << text;
    return *CommandToVidozLiveClientResponse::decode(bytes)
                .value()
                .to_live_vidoz_response_either_data;
}

TEST(VidozPayloadByTypeName, TheHeldReplyComesOutWithItsStateAndStaysHeld) {
    const VidozReplies replies =
        vidoz_replies("a_mute_remote_stream_29_response { success_vidoz_29_response { } }");
    auto mute = to_data_field_value<Mute>(replies);
    ASSERT_TRUE(mute.has_value()) << mute.error().compact();
    EXPECT_EQ(mute->to_vidoz_response_either_state_data_29->index(), 0u);
    EXPECT_EQ(replies.index(), 29u - 10u);
    EXPECT_EQ(std::get<29 - 10>(replies).value, *mute);

    // Reply 13's failure is still reply 13.
    const VidozReplies failed = vidoz_replies(
        "a_alloc_rtc_engine_13_response { failed_vidoz_13_response { debug_message: \"no\" "
        "vidoz_error_code: -5 } }");
    auto alloc =
        to_data_field_value<vidoz::to_vidoz_13_alloc_rtc_engine::ToVidoz13AllocRtcEngineResponse>(
            failed);
    ASSERT_TRUE(alloc.has_value()) << alloc.error().compact();
    const auto& state = *alloc->to_vidoz_response_either_state_data_13;
    ASSERT_EQ(state.index(), 1u);
    EXPECT_EQ(std::get<1>(state).value.vidoz_error_code, -5);

    // Zero bytes hold reply 10's default success.
    auto version = to_data_field_value<vidoz::to_vidoz_10_get_version::ToVidoz10GetVersionResponse>(
        vidoz_replies(""));
    ASSERT_TRUE(version.has_value()) << version.error().compact();
    EXPECT_EQ(*version, vidoz::to_vidoz_10_get_version::ToVidoz10GetVersionResponse{});
    EXPECT_EQ(version->to_vidoz_response_either_state_data_10->index(), 0u);
}

TEST(VidozPayloadByTypeName, AnotherReplyGivesThePositionThenBothNames) {
    const VidozReplies replies =
        vidoz_replies("a_mute_remote_stream_29_response { success_vidoz_29_response { } }");
    auto devices = to_data_field_value<Devices>(replies);
    ASSERT_FALSE(devices.has_value());
    ASSERT_EQ(devices.error().size(), 1u);
    const std::string text = devices.error().elements()[0]->debug_text(false);
    const std::string rest =
        ", target type: ToVidoz30GetDeviceListResponse, to_data_field_value not support yet, "
        "source type: ToLiveVidozResponseEitherData";
    ASSERT_GT(text.size(), rest.size());
    EXPECT_EQ(text.substr(text.size() - rest.size()), rest) << text;
    // The position: the declaring source's short path, a colon and its line.
    const std::string position = text.substr(0, text.size() - rest.size());
    EXPECT_NE(position.find("command_to_vidoz_live_client"), std::string::npos) << position;
    const std::string line = position.substr(position.rfind(':') + 1);
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << position;
    EXPECT_EQ(replies.index(), 29u - 10u);
    // A request is no payload of the reply index: asking for one does not compile.
    static_assert(
        !Selectable<vidoz::to_vidoz_29_mute_remote_stream::ToVidoz29MuteRemoteStreamRequest,
                    VidozReplies>);
}

TEST(VidozPayloadByTypeName, EveryAskedReplyIsFoundOnlyWhenHeld) {
    // Replies 10 to 38, 40 and 41 are asked for: each is found in its own alternative and in no
    // other.
    const auto every = vudo_google_proto::default_enum_vector<VidozReplies>();
    ASSERT_EQ(every.size(), 38u);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto check = [&]<std::size_t A>(std::integral_constant<std::size_t, A>) {
            if constexpr (A != 39 - 10 && A <= 41 - 10) {
                using Reply = vudo_proto_helpers::ChoicePayload<VidozReplies, A>;
                for (std::size_t held = 0; held < every.size(); ++held)
                    EXPECT_EQ(to_data_field_value<Reply>(every[held]).has_value(), held == A)
                        << A << " " << held;
            }
        };
        (check(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<38>());
}

}  // namespace
