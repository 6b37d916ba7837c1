#pragma once
// The socket address that a hub server description asks to bind.

#include <cstdint>
#include <string>

#include "proto_google_orrin/web_socket/proto_server_info.msg.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_proto_helpers {

using ProtoServerInfo = ::vudo_google_proto::web_socket::proto_server_info::ProtoServerInfo;

struct SocketAddressV4 {
    std::string m_address;  // "127.0.0.1" or "0.0.0.0"
    std::uint16_t m_port = 0;
    friend bool operator==(const SocketAddressV4&, const SocketAddressV4&) = default;
};

struct TraitServerPortListener {
    // 127.0.0.1 for ServerTypeDefaultAddress, else 0.0.0.0, with the port of the description:
    // a static port, the current port of an in-process bridge, or the port file of a hub.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<SocketAddressV4>> get_listening_port(
        ProtoServerInfo info);
};

}  // namespace vudo_proto_helpers
