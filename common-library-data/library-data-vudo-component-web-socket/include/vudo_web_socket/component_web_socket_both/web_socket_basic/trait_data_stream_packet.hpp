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
//   static const Client& client_info(const Packet&);     the sender's identity
//   static std::size_t byte_size(const Packet&);         what the packet weighs in a queue
//   static std::string trace_text(const Packet&);       for trace records, credentials hidden
// Client needs operator<=>, debug_render(bool) and a TraitWebSocketClientInfo specialisation.

#include <cstdint>
#include <map>
#include <set>

namespace vudo_web_socket {

template <class Packet>
struct TraitDataStreamPacket;

// Client type to the online identities of that type, both ascending.
template <class Client>
using OnlineMap = std::map<std::int32_t, std::set<Client>>;

}  // namespace vudo_web_socket
