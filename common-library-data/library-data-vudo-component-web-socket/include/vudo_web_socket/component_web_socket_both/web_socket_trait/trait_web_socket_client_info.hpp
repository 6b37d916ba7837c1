#pragma once
// A hub client's identity as it travels in the upgrade path: the protocol-buffers form of
// ProtoClientInfo as upper-case hexadecimal ("08001203616263" is type 0, identifier "abc"), read
// back from that form or, failing it, from the hexadecimal of its JSON form.

#include <cstdint>
#include <string>
#include <string_view>

#include "proto_google_orrin/web_socket/proto_client_info.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_web_socket {

using ProtoClientInfo = ::vudo_google_proto::web_socket::proto_client_info::ProtoClientInfo;

template <class Client>
struct TraitWebSocketClientInfo;

template <>
struct TraitWebSocketClientInfo<ProtoClientInfo> {
    static std::string get_device_id(const ProtoClientInfo& info) { return info.client_id; }
    // The client type when it is a declared one, otherwise -100.
    static std::int32_t get_device_type(const ProtoClientInfo& info);
    static std::string into_path_url_string(const ProtoClientInfo& info);
    static vizuzaror_base::CrateResult<ProtoClientInfo> from_path_url_string(std::string_view text);
};

}  // namespace vudo_web_socket
