#pragma once
// A role's launcher record: the role's client type on the hub and where its hub is found. The
// seven launcher types share this one layout and differ only in their constants: the client type
// and, for the three that host a hub, the remote type their hub is started with.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vudo_web_socket/component_web_socket_both/web_socket_basic/proto_packet_data_trait.hpp"

namespace vudo_web_socket {

using ListeningPortInfo =
    ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::ListeningPortInfo;

struct WebSocketLauncherRecord {
    ProtoRemoteInfo m_remote_info;
    std::int32_t m_client_type = 0;
};

// The constants of one launcher type.
#define VUDO_WEB_SOCKET_LAUNCHER(Name, directory, client_type, hub_remote_type)                \
    struct Name : WebSocketLauncherRecord {                                                    \
        static constexpr std::string_view kFullTypeName =                                      \
            "crate_vudo_component_web_socket::common::orrin_shared_vudo_component_web_socket:" \
            ":" directory "::" #Name;                                                          \
        static constexpr std::string_view kSourcePath =                                        \
            "common-library-data/library-data-vudo-component-web-socket/src/common/"           \
            "orrin_shared_vudo_component_web_socket/" directory;                               \
        static constexpr std::int32_t kClientType = client_type;                               \
        static constexpr std::optional<std::int32_t> kHubRemoteType = hub_remote_type;         \
    }

}  // namespace vudo_web_socket
