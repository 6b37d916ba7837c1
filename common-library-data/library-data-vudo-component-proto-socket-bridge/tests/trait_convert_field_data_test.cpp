// Payload selection by type name on the generated oneofs of the downloader and service-keeper
// sets: the held payload comes out as a copy, any other payload type gives the error that names
// both types, and a type that is no payload of the oneof does not compile.

#include "vudo_proto_helpers/trait_convert_field_data.hpp"

#include <gtest/gtest.h>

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

}  // namespace
