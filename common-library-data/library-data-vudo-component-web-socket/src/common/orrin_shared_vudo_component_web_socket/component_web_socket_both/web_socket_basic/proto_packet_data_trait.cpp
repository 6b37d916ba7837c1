#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"

#include <algorithm>
#include <array>

#include "proto_google_orrin/command/module_server/to_server/command_to_server.msg.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/texts/message_text.hpp"

namespace vudo_web_socket {

using Trait = TraitDataStreamPacket<ProtoPacketData>;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
namespace destination =
    ::vudo_google_proto::web_socket::proto_packet_data::proto_packet_data::destination;
namespace either = ::vudo_google_proto::command::command_data_to_target::command_data_to_target::
    to_target_either_data;
namespace to_server = ::vudo_google_proto::command::module_server::to_server::command_to_server;

namespace {

constexpr std::array<std::int32_t, 10> kDeclaredClientTypes{-100, 0,  1,   2,   4,
                                                            11,   12, 100, 200, 201};

}  // namespace

std::int32_t Trait::code_type_enum(const ProtoPacketData& packet) {
    const std::int32_t code = packet.code_enum_type_data.value_or(2);
    return code >= 2 && code <= 4 ? code : 2;
}

CrateResult<ProtoPacketData> Trait::from_proto_buffer(std::span<const std::uint8_t> bytes) {
    auto packet = vizuzaror_base::proto_from_buffer_vector<ProtoPacketData>(bytes);
    if (!packet)
        return std::unexpected(
            std::move(packet.error()).str_back(VIZ_POS_MSG("from_proto_buffer error")));
    return packet;
}

CrateResult<std::pair<DataStreamPacketMeta, DataStreamPacketContent>> Trait::into_meta_content(
    ProtoPacketData packet) {
    DataStreamPacketMeta meta{std::move(packet.context_id), packet.client_info, packet.remote_info,
                              code_type_enum(packet)};
    if (!packet.destination) return std::unexpected(VIZ_ERR("destination empty"));
    auto envelope = std::make_shared<const CommandDataToTarget>(std::move(packet.to_target_data));
    if (auto* once = std::get_if<destination::TargetClientInfo>(&*packet.destination)) {
        return std::pair{std::move(meta),
                         DataStreamPacketContent(DataStreamPacketContentToClientOnce{
                             std::move(once->value), std::move(envelope)})};
    }
    if (const auto* type = std::get_if<destination::TargetTypeInfo>(&*packet.destination)) {
        if (std::find(kDeclaredClientTypes.begin(), kDeclaredClientTypes.end(), type->value) ==
            kDeclaredClientTypes.end()) {
            return std::unexpected(
                VIZ_ERR("ProtoClientType error: " + std::to_string(type->value)));
        }
        return std::pair{std::move(meta),
                         DataStreamPacketContent(DataStreamPacketContentToClientType{
                             type->value, std::move(envelope)})};
    }
    const auto& target = std::get<destination::TargetRemoteInfo>(*packet.destination).value;
    if (!(target == meta.m_remote_server)) {
        return std::unexpected(
            VIZ_ERR("Destination::TargetRemoteInfo different: " + target.debug_text_pretty() +
                    ", " + meta.m_remote_server.debug_text_pretty()));
    }
    return std::pair{
        std::move(meta),
        DataStreamPacketContent(DataStreamPacketContentToServerQuery{std::move(envelope)})};
}

ProtoPacketData Trait::from_meta_content(DataStreamPacketMeta meta,
                                         DataStreamPacketContent content) {
    ProtoPacketData packet;
    packet.client_info = std::move(meta.m_self_device_info);
    packet.context_id = std::move(meta.m_context_id);
    packet.code_enum_type_data = meta.m_code_type;
    std::shared_ptr<const CommandDataToTarget> envelope;
    if (auto* query = std::get_if<DataStreamPacketContentToServerQuery>(&content)) {
        packet.destination = destination::TargetRemoteInfo{meta.m_remote_server};
        envelope = std::move(query->m_packet_content_message);
    } else if (auto* once = std::get_if<DataStreamPacketContentToClientOnce>(&content)) {
        packet.destination = destination::TargetClientInfo{std::move(once->m_target_device_info)};
        envelope = std::move(once->m_packet_content_message);
    } else {
        auto& type = std::get<DataStreamPacketContentToClientType>(content);
        packet.destination = destination::TargetTypeInfo{type.m_target_device_type};
        envelope = std::move(type.m_packet_content_message);
    }
    packet.remote_info = std::move(meta.m_remote_server);
    packet.to_target_data = envelope ? *envelope : CommandDataToTarget{};
    return packet;
}

CommandDataToTarget Trait::from_server_query(const OnlineMap<ProtoClientInfo>& online) {
    to_server::ToServer10OnlineResponse listed;
    for (const auto& [type, identities] : online)
        listed.online_device.insert(listed.online_device.end(), identities.begin(),
                                    identities.end());
    to_server::CommandToServerResponse response;
    response.to_server_response_either_data =
        to_server::command_to_server_response::to_server_response_either_data::SOnline10Response{
            std::move(listed)};
    CommandDataToTarget envelope;
    envelope.to_target_either_data = either::ToServerResponseData{std::move(response)};
    return envelope;
}

CrateResult<std::vector<std::uint8_t>> Trait::to_msg(const ProtoPacketData& packet) {
    switch (code_type_enum(packet)) {
        case 3: {
            const std::string text = packet.to_json_text();
            return std::vector<std::uint8_t>(text.begin(), text.end());
        }
        case 4:
            return packet.compact_to_vec();
        default:
            return to_proto_buffer(packet);
    }
}

namespace {

// The rest of the cascade once protocol buffers failed: JSON, then compact binary.
CrateResult<ProtoPacketData> decode_after_proto(std::span<const std::uint8_t> bytes,
                                                CrateError proto_failure) {
    auto json = vizuzaror_base::serde_from_json_string_byte<ProtoPacketData>(bytes);
    if (json) return json;
    auto compact = ProtoPacketData::compact_decode(bytes);
    if (compact) return compact;
    CrateError failures =
        std::move(proto_failure).str_back(VIZ_POS_MSG("proto_buffer decode error"));
    failures = std::move(failures).err_back(
        std::move(json.error()).str_back(VIZ_POS_MSG("json deserialize error")));
    CrateError bin = VIZ_ERR("bin deserialize error: " + compact.error().detailed() +
                             ", content size: " + std::to_string(bytes.size()));
    return std::unexpected(std::move(failures).err_back(
        std::move(bin).str_back(VIZ_POS_MSG("bin deserialize error"))));
}

CrateError not_binary(const WebSocketMessage& message) {
    return VIZ_ERR("msg type not support: " + message.describe(true));
}

}  // namespace

CrateResult<ProtoPacketData> Trait::from_msg(const WebSocketMessage& message) {
    if (message.m_kind != WebSocketMessage::Kind::Binary)
        return std::unexpected(not_binary(message));
    const std::span<const std::uint8_t> bytes(message.m_bytes);
    auto proto = from_proto_buffer(bytes);
    if (proto) return proto;
    return decode_after_proto(bytes, std::move(proto.error()));
}

CrateResult<ReceivedPacket<ProtoPacketData>> Trait::from_msg_received(WebSocketMessage message) {
    if (message.m_kind != WebSocketMessage::Kind::Binary)
        return std::unexpected(not_binary(message));
    const std::span<const std::uint8_t> bytes(message.m_bytes);
    auto proto = from_proto_buffer(bytes);
    if (!proto) {
        auto other = decode_after_proto(bytes, std::move(proto.error()));
        if (!other) return std::unexpected(std::move(other.error()));
        return ReceivedPacket<ProtoPacketData>{std::move(*other), {}};
    }
    const bool same_bytes =
        proto->code_enum_type_data == 2 && proto->encoded_len() == message.m_bytes.size();
    ReceivedPacket<ProtoPacketData> received{std::move(*proto), {}};
    if (same_bytes) received.m_wire = std::move(message.m_bytes);
    return received;
}

}  // namespace vudo_web_socket
