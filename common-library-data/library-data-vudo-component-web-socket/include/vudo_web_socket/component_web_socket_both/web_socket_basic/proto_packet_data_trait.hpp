#pragma once
// The hub operations of ProtoPacketData: the effective code, the split into meta and content and
// the rebuild from them, the answer to an online query, and the packet as a WebSocket message in
// each of its three encodings (a receiver tries protocol buffers, JSON, compact binary in turn).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "proto_google_orrin/command/command_data_to_target.msg.hpp"
#include "proto_google_orrin/web_socket/proto_packet_data.msg.hpp"
#include "proto_google_orrin/web_socket/proto_remote_info.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/data_stream_packet.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/trait_data_stream_packet.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/web_socket_message.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_trait/trait_web_socket_client_info.hpp"

namespace vudo_web_socket {

using ProtoPacketData = ::vudo_google_proto::web_socket::proto_packet_data::ProtoPacketData;
using ProtoRemoteInfo = ::vudo_google_proto::web_socket::proto_remote_info::ProtoRemoteInfo;
using CommandDataToTarget =
    ::vudo_google_proto::command::command_data_to_target::CommandDataToTarget;

using DataStreamPacketMeta = DataStreamPacketMetaOf<ProtoClientInfo, ProtoRemoteInfo>;
using DataStreamPacketContentToServerQuery =
    DataStreamPacketContentToServerQueryOf<CommandDataToTarget>;
using DataStreamPacketContentToClientOnce =
    DataStreamPacketContentToClientOnceOf<ProtoClientInfo, CommandDataToTarget>;
using DataStreamPacketContentToClientType =
    DataStreamPacketContentToClientTypeOf<CommandDataToTarget>;
using DataStreamPacketContent = DataStreamPacketContentOf<ProtoClientInfo, CommandDataToTarget>;

template <>
struct TraitDataStreamPacket<ProtoPacketData> {
    using Client = ProtoClientInfo;
    using Remote = ProtoRemoteInfo;
    using Envelope = CommandDataToTarget;
    using Meta = DataStreamPacketMeta;
    using Content = DataStreamPacketContent;

    // code_enum_type_data when it is 2, 3 or 4, otherwise 2.
    static std::int32_t code_type_enum(const ProtoPacketData& packet);
    static vizuzaror_base::CrateResult<ProtoPacketData> from_proto_buffer(
        std::span<const std::uint8_t> bytes);
    static std::vector<std::uint8_t> to_proto_buffer(const ProtoPacketData& packet) {
        return packet.encode_to_vec();
    }
    // Fails for no destination, a target type that is not declared, or a target remote address
    // that is not the packet's own.
    static vizuzaror_base::CrateResult<std::pair<Meta, Content>> into_meta_content(
        ProtoPacketData packet);
    static ProtoPacketData from_meta_content(Meta meta, Content content);
    // ToServerResponseData holding SOnline10Response with every online identity, types ascending.
    static CommandDataToTarget from_server_query(const OnlineMap<ProtoClientInfo>& online);

    static vizuzaror_base::CrateResult<std::vector<std::uint8_t>> to_msg(
        const ProtoPacketData& packet);
    static vizuzaror_base::CrateResult<ProtoPacketData> from_msg(const WebSocketMessage& message);
    // The bytes are kept for a protocol-buffers message whose code is present and 2 and whose
    // fields all re-encode to its own length (no unknown, repeated or default-valued extras).
    static vizuzaror_base::CrateResult<ReceivedPacket<ProtoPacketData>> from_msg_received(
        WebSocketMessage message);

    static const ProtoClientInfo& client_info(const ProtoPacketData& packet) {
        return packet.client_info;
    }
    static std::size_t byte_size(const ProtoPacketData& packet) { return packet.encoded_len(); }
    // The redacting debug text: the JSON form would carry credentials in clear.
    static std::string trace_text(const ProtoPacketData& packet) { return packet.debug_text(); }
};

}  // namespace vudo_web_socket
