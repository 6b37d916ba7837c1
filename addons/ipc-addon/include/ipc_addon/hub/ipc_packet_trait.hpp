#pragma once
// The hub operations of the earlier packet, so that the hub library's server, connections,
// client launchers and pending-reply maps serve it as they serve the current one. It has no
// encoding code: every packet is code 2 and travels in protocol buffers, and a receiver reads
// protocol buffers, JSON and the compact form in turn. The identity is the earlier
// ProtoClientInfo (types 0, 1 and 2), the address the hub library's ProtoRemoteInfo.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ipc_addon/hub/ipc_client_info_trait.hpp"
#include "proto_google_orrin/web_socket/proto_remote_info.msg.hpp"
#include "proto_ipc_addon/command/command_data_to_target.msg.hpp"
#include "proto_ipc_addon/web_socket/proto_packet_data.msg.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/data_stream_packet.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/trait_data_stream_packet.hpp"
#include "vudo_web_socket/component_web_socket_both/web_socket_basic/web_socket_message.hpp"

namespace ipc_addon {

using IpcPacketData = earlier::web_socket::proto_packet_data::ProtoPacketData;
using IpcCommandDataToTarget = earlier::command::command_data_to_target::CommandDataToTarget;
using IpcRemoteInfo = ::vudo_google_proto::web_socket::proto_remote_info::ProtoRemoteInfo;
using IpcPacketMeta = vudo_web_socket::DataStreamPacketMetaOf<IpcClientInfo, IpcRemoteInfo>;
using IpcPacketContent =
    vudo_web_socket::DataStreamPacketContentOf<IpcClientInfo, IpcCommandDataToTarget>;

}  // namespace ipc_addon

template <>
struct vudo_web_socket::TraitDataStreamPacket<ipc_addon::IpcPacketData> {
    using Packet = ipc_addon::IpcPacketData;
    using Client = ipc_addon::IpcClientInfo;
    using Remote = ipc_addon::IpcRemoteInfo;
    using Envelope = ipc_addon::IpcCommandDataToTarget;
    using Meta = ipc_addon::IpcPacketMeta;
    using Content = ipc_addon::IpcPacketContent;

    static std::int32_t code_type_enum(const Packet&) { return 2; }
    // Fails for no destination, a target type other than 0, 1 and 2, or a target remote address
    // that is not the packet's own.
    static vizuzaror_base::CrateResult<std::pair<Meta, Content>> into_meta_content(Packet packet);
    static Packet from_meta_content(Meta meta, Content content);
    // The server set's answer (alternative 31): the online identities, types ascending, in the
    // hub's online-list message.
    static Envelope from_server_query(const OnlineMap<Client>& online);

    static vizuzaror_base::CrateResult<std::vector<std::uint8_t>> to_msg(const Packet& packet) {
        return packet.encode_to_vec();
    }
    static vizuzaror_base::CrateResult<Packet> from_msg(const WebSocketMessage& message);
    // The bytes are kept for a protocol-buffers message whose fields re-encode to its own length.
    static vizuzaror_base::CrateResult<ReceivedPacket<Packet>> from_msg_received(
        WebSocketMessage message);

    static const Client& client_info(const Packet& packet) { return packet.client_info; }
    static std::size_t byte_size(const Packet& packet) { return packet.encoded_len(); }
    static std::string trace_text(const Packet& packet) { return packet.debug_text(); }
};
