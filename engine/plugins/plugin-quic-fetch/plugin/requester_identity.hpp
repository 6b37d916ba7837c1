#pragma once
// Who asked: the client type and the packet code that come with every command and every request
// of the downloader's C entries. Client types are the declared ProtoClientType values; packet codes
// are 2, 3 and 4. An undeclared value fails with "ProtoClientType error: " or
// "DataStreamPacketCode error: " and the value, followed by the empty-value entry of the type.

#include <cstdint>
#include <string>

#include "proto_google_orrin/web_socket/proto_client_info.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/data_stream_packet_code.hpp"

namespace quic_fetch {

using ProtoClientType =
    ::vudo_google_proto::web_socket::proto_client_info::proto_client_info::ProtoClientType;

struct RequesterIdentity {
    ProtoClientType m_client_type;
    vudo_proto_socket_bridge::DataStreamPacketCode m_code;

    static vizuzaror_base::CrateResult<RequesterIdentity> checked(std::int32_t client_type,
                                                                  std::int32_t packet_code);
    // The client type's and the code's pretty debug forms, ", " between them.
    std::string debug_text_pretty() const;
};

}  // namespace quic_fetch
