#pragma once
// A hub packet split for routing: the sender part (meta) that travels unchanged into every packet
// rebuilt from it, and the routing content that says where the packet goes. The command envelope
// is held shared and immutable, so a fan-out hands one envelope to every target. Generic over the
// client identity and the envelope, so that a hub of another packet schema reuses the routing.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace vudo_web_socket {

template <class Client, class Remote>
struct DataStreamPacketMetaOf {
    std::string m_context_id;
    Client m_self_device_info;
    Remote m_remote_server;
    // The effective code: 2, 3 or 4.
    std::int32_t m_code_type = 2;
};

template <class Envelope>
struct DataStreamPacketContentToServerQueryOf {
    std::shared_ptr<const Envelope> m_packet_content_message;
};

template <class Client, class Envelope>
struct DataStreamPacketContentToClientOnceOf {
    Client m_target_device_info;
    std::shared_ptr<const Envelope> m_packet_content_message;
};

template <class Envelope>
struct DataStreamPacketContentToClientTypeOf {
    std::int32_t m_target_device_type = 0;
    std::shared_ptr<const Envelope> m_packet_content_message;
};

// Where a packet goes: an online query to the hub, one device, or every device of a client type.
template <class Client, class Envelope>
using DataStreamPacketContentOf =
    std::variant<DataStreamPacketContentToServerQueryOf<Envelope>,
                 DataStreamPacketContentToClientOnceOf<Client, Envelope>,
                 DataStreamPacketContentToClientTypeOf<Envelope>>;

// The debug text of a content: the variant, the record and its fields in declaration order.
template <class Client, class Envelope>
std::string content_debug_text(const DataStreamPacketContentOf<Client, Envelope>& content,
                               bool pretty) {
    const std::string nl = pretty ? "\n    " : " ";
    const std::string end = pretty ? ",\n" : " ";
    const auto envelope = [&](const std::shared_ptr<const Envelope>& e) {
        return "m_packet_content_message: " + (e ? e->debug_render(pretty) : std::string("None"));
    };
    if (const auto* q = std::get_if<DataStreamPacketContentToServerQueryOf<Envelope>>(&content)) {
        return "ToServerQuery(DataStreamPacketContentToServerQuery {" + nl +
               envelope(q->m_packet_content_message) + end + "})";
    }
    if (const auto* o =
            std::get_if<DataStreamPacketContentToClientOnceOf<Client, Envelope>>(&content)) {
        return "ToClientOnce(DataStreamPacketContentToClientOnce {" + nl +
               "m_target_device_info: " + o->m_target_device_info.debug_render(pretty) + "," + nl +
               envelope(o->m_packet_content_message) + end + "})";
    }
    const auto& t = std::get<DataStreamPacketContentToClientTypeOf<Envelope>>(content);
    return "ToClientType(DataStreamPacketContentToClientType {" + nl +
           "m_target_device_type: " + std::to_string(t.m_target_device_type) + "," + nl +
           envelope(t.m_packet_content_message) + end + "})";
}

}  // namespace vudo_web_socket
