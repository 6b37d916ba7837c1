#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "proto_google_orrin/command/module_server/to_server/command_to_server.msg.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"

namespace {

using namespace vudo_web_socket;
using PacketTrait = TraitDataStreamPacket<ProtoPacketData>;
using ClientInfo = TraitWebSocketClientInfo<ProtoClientInfo>;
namespace destination =
    ::vudo_google_proto::web_socket::proto_packet_data::proto_packet_data::destination;
namespace either = ::vudo_google_proto::command::command_data_to_target::command_data_to_target::
    to_target_either_data;
namespace port_info =
    ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::listening_port_info;

ProtoClientInfo client(std::int32_t type, std::string id) {
    ProtoClientInfo info;
    info.client_type = type;
    info.client_id = std::move(id);
    return info;
}

std::vector<std::uint8_t> bytes_of(std::string_view hex) {
    return *vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(hex);
}

WebSocketMessage binary(std::vector<std::uint8_t> bytes) {
    return WebSocketMessage{WebSocketMessage::Kind::Binary, std::move(bytes)};
}

TEST(ClientIdentity, PathTextIsTheHexOfTheProtocolBuffersForm) {
    EXPECT_EQ(ClientInfo::into_path_url_string(client(0, "abc")), "08001203616263");
    EXPECT_EQ(ClientInfo::into_path_url_string(client(11, "abc")), "080B1203616263");
    struct Case {
        std::string text;
        std::int32_t type;
        std::string id;
    };
    const std::string json_hex = vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
        std::string_view(R"({"client_type":12,"client_id":"dl"})"));
    const Case cases[] = {
        {"08001203616263", 0, "abc"},
        {"08001203616263", 0, "abc"},
        {"080b1203616263", 11, "abc"},
        {"%30%38001203616263", 0, "abc"},
        {"", -100, ""},
        {json_hex, 12, "dl"},
    };
    for (const auto& c : cases) {
        const auto info = ClientInfo::from_path_url_string(c.text);
        ASSERT_TRUE(info) << c.text << ": " << info.error().detailed();
        EXPECT_EQ(*info, client(c.type, c.id)) << c.text;
    }
    const auto bad = ClientInfo::from_path_url_string("ZZ");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().size(), 2u) << bad.error().detailed();
    EXPECT_EQ(ClientInfo::get_device_type(client(7, "x")), -100);
    EXPECT_EQ(ClientInfo::get_device_type(client(201, "x")), 201);
}

TEST(ProtoPacketDataTrait, EffectiveCode) {
    const std::pair<std::optional<std::int32_t>, std::int32_t> cases[] = {
        {std::nullopt, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 2}, {-1, 2}, {7, 2}};
    for (const auto& [code, effective] : cases) {
        ProtoPacketData packet;
        packet.code_enum_type_data = code;
        EXPECT_EQ(PacketTrait::code_type_enum(packet), effective) << code.value_or(-999);
    }
}

TEST(ProtoPacketDataTrait, SplitRefusesWhatCannotBeRouted) {
    struct Case {
        const char* name;
        ::vudo_google_proto::Optional<
            ::vudo_google_proto::web_socket::proto_packet_data::proto_packet_data::Destination>
            destination;
        const char* fault;  // null: splits
        std::size_t alternative = 0;
    };
    ProtoRemoteInfo other;
    other.port_listening_data_info.port_info_either_data_enum =
        port_info::port_info_either_data_enum::StaticListeningPort{9};
    ProtoRemoteInfo no_port;
    no_port.port_listening_data_info.port_info_either_data_enum.reset();
    const Case cases[] = {
        {"absent", std::nullopt, "destination empty"},
        {"type 3", destination::TargetTypeInfo{3}, "ProtoClientType error: 3"},
        {"type 201", destination::TargetTypeInfo{201}, nullptr, 2},
        {"own remote", destination::TargetRemoteInfo{ProtoRemoteInfo{}}, nullptr, 0},
        {"other port", destination::TargetRemoteInfo{other},
         "Destination::TargetRemoteInfo different: "},
        {"port absent", destination::TargetRemoteInfo{no_port},
         "Destination::TargetRemoteInfo different: "},
        {"one device", destination::TargetClientInfo{client(1, "b")}, nullptr, 1},
    };
    for (const auto& c : cases) {
        ProtoPacketData packet;
        packet.destination = c.destination;
        auto split = PacketTrait::into_meta_content(packet);
        if (c.fault) {
            ASSERT_FALSE(split) << c.name;
            EXPECT_NE(split.error().detailed().find(c.fault), std::string::npos)
                << split.error().detailed();
            continue;
        }
        ASSERT_TRUE(split) << c.name << ": " << split.error().detailed();
        EXPECT_EQ(split->second.index(), c.alternative) << c.name;
    }
}

TEST(ProtoPacketDataTrait, RebuildKeepsTheSenderPartAndNormalisesTheCode) {
    ProtoPacketData packet;
    packet.client_info = client(0, "abc");
    packet.context_id = "context-1";
    packet.code_enum_type_data = 7;
    packet.destination = destination::TargetClientInfo{client(12, "dl")};
    packet.to_target_data.to_target_either_data = either::ToServerRequestData{};
    auto split = PacketTrait::into_meta_content(packet);
    ASSERT_TRUE(split);
    const ProtoPacketData rebuilt = PacketTrait::from_meta_content(split->first, split->second);
    ProtoPacketData expected = packet;
    expected.code_enum_type_data = 2;
    EXPECT_EQ(rebuilt, expected);
}

TEST(ProtoPacketDataTrait, QueryAnswerListsTypesAscending) {
    namespace to_server = ::vudo_google_proto::command::module_server::to_server::command_to_server;
    const OnlineMap<ProtoClientInfo> online{{11, {client(11, "b"), client(11, "c")}},
                                            {0, {client(0, "a")}}};
    const auto envelope = PacketTrait::from_server_query(online);
    const auto& response =
        std::get<either::ToServerResponseData>(*envelope.to_target_either_data).value;
    const auto& listed = std::get<0>(*response.to_server_response_either_data).value.online_device;
    EXPECT_EQ(listed, (std::vector{client(0, "a"), client(11, "b"), client(11, "c")}));
    const auto empty = PacketTrait::from_server_query({});
    EXPECT_TRUE(std::get<0>(*std::get<either::ToServerResponseData>(*empty.to_target_either_data)
                                 .value.to_server_response_either_data)
                    .value.online_device.empty());
}

TEST(ProtoPacketDataTrait, MessagesInEachCodeReadBack) {
    ProtoPacketData packet;
    packet.client_info = client(1, "render");
    packet.context_id = "c";
    packet.destination = destination::TargetTypeInfo{0};
    for (const std::int32_t code : {2, 3, 4}) {
        packet.code_enum_type_data = code;
        const auto bytes = PacketTrait::to_msg(packet);
        ASSERT_TRUE(bytes);
        if (code == 3) {
            EXPECT_EQ(bytes->front(), '{');
        }
        const auto back = PacketTrait::from_msg(binary(*bytes));
        ASSERT_TRUE(back) << back.error().detailed();
        EXPECT_EQ(*back, packet) << code;
    }
}

TEST(ProtoPacketDataTrait, GoldenCompactVectorAndTheDecoderCascade) {
    // Type 0, empty identifier, no port choice, empty context, no envelope, no code, no
    // destination.
    const std::vector<std::uint8_t> compact = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(compact.size(), 28u);
    ProtoPacketData minimal;
    minimal.client_info = client(0, "");
    minimal.remote_info.port_listening_data_info.port_info_either_data_enum.reset();
    minimal.to_target_data.to_target_either_data.reset();
    minimal.destination.reset();
    EXPECT_EQ(minimal.compact_to_vec(), compact);
    for (const std::size_t extra : {0, 1}) {
        auto bytes = compact;
        bytes.resize(bytes.size() + extra, 0x55);
        const auto back = PacketTrait::from_msg(binary(bytes));
        ASSERT_TRUE(back) << back.error().detailed();
        EXPECT_EQ(*back, minimal);
    }
    const auto proto_only_context = PacketTrait::from_msg(binary(bytes_of("1A0178")));
    ASSERT_TRUE(proto_only_context);
    EXPECT_EQ(proto_only_context->destination,
              ::vudo_google_proto::web_socket::proto_packet_data::proto_packet_data::Destination(
                  destination::TargetClientInfo{ProtoClientInfo{}}));
    const auto json = PacketTrait::from_msg(binary(
        bytes_of(vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(std::string_view(
            R"({"client_info":{"client_type":0,"client_id":""},"remote_info":{"remote_type":1,)"
            R"("port_listening_data_info":{"port_info_either_data_enum":null}},"context_id":"",)"
            R"("to_target_data":{"to_target_either_data":null},"extra":1})")))));
    ASSERT_TRUE(json) << json.error().detailed();
    EXPECT_FALSE(json->destination.has_value());

    const auto none = PacketTrait::from_msg(binary({0xFF, 0xFF, 0x01}));
    ASSERT_FALSE(none);
    const std::string text = none.error().detailed();
    const auto proto_at = text.find("proto decode error: ");
    const auto json_at = text.find("serde_from_json_string_byte error, byte size: 3");
    const auto bin_at = text.find("bin deserialize error: ");
    ASSERT_NE(proto_at, std::string::npos) << text;
    ASSERT_NE(json_at, std::string::npos) << text;
    ASSERT_NE(bin_at, std::string::npos) << text;
    EXPECT_LT(proto_at, json_at);
    EXPECT_LT(json_at, bin_at);
    EXPECT_NE(text.find("from_proto_buffer error"), std::string::npos);
    EXPECT_NE(text.find("json deserialize error"), std::string::npos);

    const auto text_message =
        PacketTrait::from_msg(WebSocketMessage{WebSocketMessage::Kind::Text, {'{', '}'}});
    ASSERT_FALSE(text_message);
    EXPECT_NE(text_message.error().detailed().find("msg type not support: "), std::string::npos);
}

TEST(ProtoPacketDataTrait, CompactTagsOutsideTheLayoutFail) {
    std::vector<std::uint8_t> bad_tag = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    bad_tag[0] = 0;
    EXPECT_FALSE(PacketTrait::from_msg(binary(bad_tag)));
    std::vector<std::uint8_t> bad_index = bad_tag;
    bad_index.back() = 1;
    for (std::uint8_t b : {3, 0, 0, 0}) bad_index.push_back(b);
    EXPECT_FALSE(PacketTrait::from_msg(binary(bad_index)));
}

TEST(ProtoPacketDataTrait, AReadKeepsTheMessageOnlyWhenWritingThePacketGivesItBack) {
    ProtoPacketData packet;
    packet.client_info = client(1, "render");
    packet.context_id = "c";
    packet.destination = destination::TargetClientInfo{client(0, "engine")};
    const auto encoded = [&](std::optional<std::int32_t> code) {
        ProtoPacketData with = packet;
        with.code_enum_type_data = code;
        return with;
    };
    // Field 15, varint 1: a field this schema does not have.
    auto unknown_field = PacketTrait::to_proto_buffer(encoded(2));
    unknown_field.insert(unknown_field.end(), {0x78, 0x01});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool kept;
    };
    const Case cases[] = {
        {"protocol buffers, code 2", PacketTrait::to_proto_buffer(encoded(2)), true},
        {"protocol buffers, no code", PacketTrait::to_proto_buffer(encoded(std::nullopt)), false},
        {"protocol buffers, code 3", PacketTrait::to_proto_buffer(encoded(3)), false},
        {"protocol buffers, unknown field", unknown_field, false},
        {"JSON, code 3", *PacketTrait::to_msg(encoded(3)), false},
        {"compact, code 4", *PacketTrait::to_msg(encoded(4)), false},
    };
    for (const Case& c : cases) {
        const auto read = PacketTrait::from_msg(binary(c.bytes));
        const auto received = PacketTrait::from_msg_received(binary(c.bytes));
        ASSERT_TRUE(read) << c.name;
        ASSERT_TRUE(received) << c.name << ": " << received.error().detailed();
        EXPECT_EQ(received->m_packet, *read) << c.name;
        EXPECT_EQ(!received->m_wire.empty(), c.kept) << c.name;
        if (c.kept) {
            EXPECT_EQ(received->m_wire, c.bytes) << c.name;
            EXPECT_EQ(*PacketTrait::to_msg(received->m_packet), c.bytes) << c.name;
        }
    }
    const auto none = PacketTrait::from_msg_received(binary({0xFF, 0xFF, 0x01}));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().detailed(),
              PacketTrait::from_msg(binary({0xFF, 0xFF, 0x01})).error().detailed());
    const auto text =
        PacketTrait::from_msg_received(WebSocketMessage{WebSocketMessage::Kind::Text, {'{', '}'}});
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().detailed().find("msg type not support: "), std::string::npos);
}

}  // namespace
