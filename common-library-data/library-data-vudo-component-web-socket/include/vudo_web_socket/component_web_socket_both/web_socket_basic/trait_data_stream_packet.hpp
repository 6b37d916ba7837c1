#pragma once
// What the hub's registry, routing and loops need of a packet type, given by a specialisation of
// TraitDataStreamPacket<Packet>:
//   using Client, Remote, Envelope;                     identity, hub address, command envelope
//   using Meta = DataStreamPacketMetaOf<Client, Remote>;
//   using Content = DataStreamPacketContentOf<Client, Envelope>;
//   static std::int32_t code_type_enum(const Packet&);   effective encoding code
//   static CrateResult<std::pair<Meta, Content>> into_meta_content(Packet);
//   static Packet from_meta_content(Meta, Content);
//   static Envelope from_server_query(const OnlineMap<Client>&);
//   static CrateResult<std::vector<std::uint8_t>> to_msg(const Packet&);   binary payload
//   static CrateResult<Packet> from_msg(const WebSocketMessage&);
//   static CrateResult<ReceivedPacket<Packet>> from_msg_received(WebSocketMessage);
//   static const Client& client_info(const Packet&);     the sender's identity
//   static std::size_t byte_size(const Packet&);         what the packet weighs in a queue
//   static std::string trace_text(const Packet&);       for trace records, credentials hidden
// Client needs operator<=>, debug_render(bool) and a TraitWebSocketClientInfo specialisation.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace vudo_web_socket {

template <class Packet>
struct TraitDataStreamPacket;

// A packet as read from a message. m_wire holds the message's bytes when writing the packet
// again would give the same message (same encoding, every field as written), so a hub that
// forwards the packet unchanged sends those bytes instead of encoding it again; otherwise it is
// empty.
template <class Packet>
struct ReceivedPacket {
    Packet m_packet;
    std::vector<std::uint8_t> m_wire;
};

// Client type to the online identities of that type, both ascending.
template <class Client>
using OnlineMap = std::map<std::int32_t, std::set<Client>>;

}  // namespace vudo_web_socket
