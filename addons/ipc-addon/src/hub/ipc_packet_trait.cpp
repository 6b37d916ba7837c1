#include "ipc_addon/hub/ipc_packet_trait.hpp"

#include "proto_google_orrin/command/module_server/to_server/command_to_server.msg.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/texts/message_text.hpp"

using ipc_addon::IpcClientInfo;
using ipc_addon::IpcCommandDataToTarget;
using ipc_addon::IpcPacketData;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using PacketTrait = vudo_web_socket::TraitDataStreamPacket<IpcPacketData>;

namespace destination =
    ipc_addon::earlier::web_socket::proto_packet_data::proto_packet_data::destination;
namespace either =
    ipc_addon::earlier::command::command_data_to_target::command_data_to_target::to_target_data;
namespace to_server = ::vudo_google_proto::command::module_server::to_server::command_to_server;

CrateResult<std::pair<PacketTrait::Meta, PacketTrait::Content>> PacketTrait::into_meta_content(
    Packet packet) {
    Meta meta{std::move(packet.context_id), packet.client_info, packet.remote_info, 2};
    if (!packet.destination) return std::unexpected(VIZ_ERR("destination empty"));
    auto envelope = std::make_shared<const Envelope>(std::move(packet.to_target_data));
    if (auto* once = std::get_if<destination::TargetClientInfo>(&*packet.destination)) {
        return std::pair{std::move(meta),
                         Content(DataStreamPacketContentToClientOnceOf<Client, Envelope>{
                             std::move(once->value), std::move(envelope)})};
    }
    if (const auto* type = std::get_if<destination::TargetTypeInfo>(&*packet.destination)) {
        if (type->value < ipc_addon::kVidozTencentLiveFaceCollector ||
            type->value > ipc_addon::kElectronBrowserExt) {
            return std::unexpected(
                VIZ_ERR("ProtoClientType error: " + std::to_string(type->value)));
        }
        return std::pair{std::move(meta), Content(DataStreamPacketContentToClientTypeOf<Envelope>{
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
        Content(DataStreamPacketContentToServerQueryOf<Envelope>{std::move(envelope)})};
}

IpcPacketData PacketTrait::from_meta_content(Meta meta, Content content) {
    IpcPacketData packet;
    packet.client_info = std::move(meta.m_self_device_info);
    packet.context_id = std::move(meta.m_context_id);
    std::shared_ptr<const Envelope> envelope;
    if (auto* query = std::get_if<DataStreamPacketContentToServerQueryOf<Envelope>>(&content)) {
        packet.destination = destination::TargetRemoteInfo{meta.m_remote_server};
        envelope = std::move(query->m_packet_content_message);
    } else if (auto* once =
                   std::get_if<DataStreamPacketContentToClientOnceOf<Client, Envelope>>(&content)) {
        packet.destination = destination::TargetClientInfo{std::move(once->m_target_device_info)};
        envelope = std::move(once->m_packet_content_message);
    } else {
        auto& type = std::get<DataStreamPacketContentToClientTypeOf<Envelope>>(content);
        packet.destination = destination::TargetTypeInfo{type.m_target_device_type};
        envelope = std::move(type.m_packet_content_message);
    }
    packet.remote_info = std::move(meta.m_remote_server);
    packet.to_target_data = envelope ? *envelope : Envelope{};
    return packet;
}

IpcCommandDataToTarget PacketTrait::from_server_query(const OnlineMap<Client>& online) {
    // The server set is carried as bytes in this envelope; its online answer is the hub's own
    // message, whose identity has the same fields.
    to_server::ToServer10OnlineResponse listed;
    for (const auto& [type, identities] : online) {
        for (const IpcClientInfo& identity : identities) {
            auto& entry = listed.online_device.emplace_back();
            entry.client_type = identity.client_type;
            entry.client_id = identity.client_id;
        }
    }
    to_server::CommandToServerResponse response;
    response.to_server_response_either_data =
        to_server::command_to_server_response::to_server_response_either_data::SOnline10Response{
            std::move(listed)};
    IpcCommandDataToTarget envelope;
    envelope.to_target_data = either::ToServerResponseData{response.encode_to_vec()};
    return envelope;
}

namespace {

CrateResult<IpcPacketData> decode_any(std::span<const std::uint8_t> bytes) {
    auto proto = vizuzaror_base::proto_from_buffer_vector<IpcPacketData>(bytes);
    if (proto) return proto;
    auto json = vizuzaror_base::serde_from_json_string_byte<IpcPacketData>(bytes);
    if (json) return json;
    auto compact = IpcPacketData::compact_decode(bytes);
    if (compact) return compact;
    return std::unexpected(
        std::move(proto.error())
            .str_back(VIZ_POS_MSG("proto_buffer decode error"))
            .err_back(std::move(json.error()).str_back(VIZ_POS_MSG("json deserialize error")))
            .err_back(VIZ_ERR("bin deserialize error: " + compact.error().detailed() +
                              ", content size: " + std::to_string(bytes.size()))));
}

CrateError not_binary(const vudo_web_socket::WebSocketMessage& message) {
    return VIZ_ERR("msg type not support: " + message.describe(true));
}

}  // namespace

CrateResult<IpcPacketData> PacketTrait::from_msg(const WebSocketMessage& message) {
    if (message.m_kind != WebSocketMessage::Kind::Binary)
        return std::unexpected(not_binary(message));
    return decode_any(message.m_bytes);
}

CrateResult<vudo_web_socket::ReceivedPacket<IpcPacketData>> PacketTrait::from_msg_received(
    WebSocketMessage message) {
    if (message.m_kind != WebSocketMessage::Kind::Binary)
        return std::unexpected(not_binary(message));
    auto packet = decode_any(message.m_bytes);
    if (!packet) return std::unexpected(std::move(packet.error()));
    const bool same_bytes = packet->encoded_len() == message.m_bytes.size() &&
                            packet->encode_to_vec() == message.m_bytes;
    ReceivedPacket<IpcPacketData> received{std::move(*packet), {}};
    if (same_bytes) received.m_wire = std::move(message.m_bytes);
    return received;
}
