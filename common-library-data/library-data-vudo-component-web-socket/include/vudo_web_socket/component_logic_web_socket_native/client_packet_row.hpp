#pragma once
// client_packet_table.def expanded into one ClientPacketRow per alternative: its kind and the
// wrappers its message is offered to, or for a module alternative the module message's choice.

#include <tuple>

#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

namespace vudo_web_socket {

enum class ClientPacketKind { Request, Response, Refused, Module };

// The wrappers that a row's message is offered to, in call order.
template <class... W>
struct ClientPacketMembers {};

template <class Alternative>
struct ClientPacketRow;

// The namespaces that the table's alternatives are named in.
namespace client_packet_rows {
namespace envelope = vudo_proto_socket_bridge::envelope;
namespace module_t_face = vudo_proto_socket_bridge::module_t_face;
namespace module_native = vudo_proto_socket_bridge::module_native;
namespace module_zgo = vudo_proto_socket_bridge::module_zgo;
namespace module_volcano = vudo_proto_socket_bridge::module_volcano;
namespace module_generic_tencent = vudo_proto_socket_bridge::module_generic_tencent;
namespace module_custom_private = vudo_proto_socket_bridge::module_custom_private;
namespace module_verez = vudo_proto_socket_bridge::module_verez;
}  // namespace client_packet_rows

// clang-format off
#define VUDO_PACKET_RESPONSE_WRAPPER(unused, kind) \
    vudo_proto_socket_bridge::CommandWrapperReceivedResponse##kind
#define VUDO_PACKET_REQUEST(alternative, kind)                                                \
    template <>                                                                               \
    struct ClientPacketRow<client_packet_rows::alternative> {                                 \
        static constexpr ClientPacketKind kKind = ClientPacketKind::Request;                  \
        using Members =                                                                       \
            ClientPacketMembers<vudo_proto_socket_bridge::CommandWrapperReceivedRequest##kind>; \
    };
#define VUDO_PACKET_RESPONSE(alternative, ...)                                                \
    template <>                                                                               \
    struct ClientPacketRow<client_packet_rows::alternative> {                                 \
        static constexpr ClientPacketKind kKind = ClientPacketKind::Response;                 \
        using Members = ClientPacketMembers<VUDO_BRIDGE_LIST(VUDO_PACKET_RESPONSE_WRAPPER, ,  \
                                                             __VA_ARGS__)>;                   \
    };
#define VUDO_PACKET_REFUSED(alternative)                                                      \
    template <>                                                                               \
    struct ClientPacketRow<client_packet_rows::alternative> {                                 \
        static constexpr ClientPacketKind kKind = ClientPacketKind::Refused;                  \
    };
#define VUDO_PACKET_MODULE(alternative, field)                                                \
    template <>                                                                               \
    struct ClientPacketRow<client_packet_rows::alternative> {                                 \
        static constexpr ClientPacketKind kKind = ClientPacketKind::Module;                   \
        static auto& choice(auto& module) { return module.field; }                            \
    };
// clang-format on
#include "vudo_web_socket/component_logic_web_socket_native/client_packet_table.def"
#undef VUDO_PACKET_REQUEST
#undef VUDO_PACKET_RESPONSE
#undef VUDO_PACKET_REFUSED
#undef VUDO_PACKET_MODULE
#undef VUDO_PACKET_RESPONSE_WRAPPER

}  // namespace vudo_web_socket
