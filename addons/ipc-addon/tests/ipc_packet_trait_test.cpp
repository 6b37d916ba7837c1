// The earlier packet on the hub library's routing: split and rebuild, the destinations it
// refuses, the online answer, and the three encodings a receiver reads.
#include "ipc_addon/hub/ipc_packet_trait.hpp"

#include <gtest/gtest.h>

#include "proto_google_orrin/command/module_server/to_server/command_to_server.msg.hpp"

namespace {

using ipc_addon::IpcClientInfo;
using ipc_addon::IpcPacketData;
using Trait = vudo_web_socket::TraitDataStreamPacket<IpcPacketData>;
namespace destination =
    ::vudo_google_proto::ipc_addon::web_socket::proto_packet_data::proto_packet_data::destination;
namespace either = ::vudo_google_proto::ipc_addon::command::command_data_to_target::
    command_data_to_target::to_target_data;
using Destination =
    ::vudo_google_proto::ipc_addon::web_socket::proto_packet_data::proto_packet_data::Destination;

IpcClientInfo client(std::int32_t type, std::string id) {
    IpcClientInfo info;
    info.client_type = type;
    info.client_id = std::move(id);
    return info;
}

IpcPacketData packet_to(std::optional<Destination> target) {
    IpcPacketData packet;
    packet.client_info = client(1, "page");
    packet.context_id = "c-1";
    if (target) packet.destination = std::move(*target);
    packet.to_target_data.to_target_data = either::ToVidozRequestData{{0x52, 0x00}};
    return packet;
}

TEST(IpcPacketTrait, SplitsAndRebuildsTheDestinations) {
    struct Case {
        const char* name;
        std::optional<Destination> target;
        const char* fault;  // null: splits
    };
    IpcPacketData own;
    const Case cases[] = {
        {"absent", std::nullopt, "destination empty"},
        {"type 3", destination::TargetTypeInfo{3}, "ProtoClientType error: 3"},
        {"type 2", destination::TargetTypeInfo{2}, nullptr},
        {"one device", destination::TargetClientInfo{client(0, "collector")}, nullptr},
        {"the hub", destination::TargetRemoteInfo{own.remote_info}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IpcPacketData packet = packet_to(c.target);
        auto split = Trait::into_meta_content(packet);
        if (c.fault) {
            ASSERT_FALSE(split);
            EXPECT_NE(split.error().detailed().find(c.fault), std::string::npos);
            continue;
        }
        ASSERT_TRUE(split) << split.error().detailed();
        EXPECT_EQ(split->first.m_code_type, 2);
        EXPECT_EQ(Trait::from_meta_content(split->first, split->second), packet);
    }
}

TEST(IpcPacketTrait, TheOnlineAnswerListsEveryIdentity) {
    vudo_web_socket::OnlineMap<IpcClientInfo> online;
    online[0].insert(client(0, "a"));
    online[1].insert(client(1, "b"));
    const auto envelope = Trait::from_server_query(online);
    const auto* bytes = std::get_if<either::ToServerResponseData>(&*envelope.to_target_data);
    ASSERT_NE(bytes, nullptr);
    auto response = ::vudo_google_proto::command::module_server::to_server::command_to_server::
        CommandToServerResponse::decode(bytes->value);
    ASSERT_TRUE(response);
    const auto& listed = std::get<0>(*response->to_server_response_either_data).value.online_device;
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].client_id, "b");
}

TEST(IpcPacketTrait, ReceiversReadEveryEncodingAndKeepExactBytes) {
    const IpcPacketData packet = packet_to(Destination(destination::TargetTypeInfo{1}));
    const std::vector<std::uint8_t> proto = packet.encode_to_vec();
    const std::string json = packet.to_json_text();
    const std::vector<std::uint8_t> compact = packet.compact_to_vec();
    for (const auto& bytes :
         {proto, std::vector<std::uint8_t>(json.begin(), json.end()), compact}) {
        auto read = Trait::from_msg(vudo_web_socket::WebSocketMessage{
            vudo_web_socket::WebSocketMessage::Kind::Binary, bytes});
        ASSERT_TRUE(read) << read.error().detailed();
        EXPECT_EQ(*read, packet);
    }
    auto received = Trait::from_msg_received(
        vudo_web_socket::WebSocketMessage{vudo_web_socket::WebSocketMessage::Kind::Binary, proto});
    ASSERT_TRUE(received);
    EXPECT_EQ(received->m_wire, proto);
    EXPECT_FALSE(Trait::from_msg(vudo_web_socket::WebSocketMessage{
        vudo_web_socket::WebSocketMessage::Kind::Binary, {0xff, 0xff}}));
}

}  // namespace
