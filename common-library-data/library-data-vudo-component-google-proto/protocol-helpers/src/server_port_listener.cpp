#include "vudo_proto_helpers/server_port_listener.hpp"

#include "vizuzaror_base/errors/option_result.hpp"
#include "vudo_proto_helpers/generated_type_names.hpp"
#include "vudo_proto_helpers/web_socket_port_bridge.hpp"

namespace vudo_proto_helpers {

using vizuzaror_base::CrateResult;
namespace port_info =
    ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::listening_port_info;
using ServerType =
    ::vudo_google_proto::web_socket::proto_server_info::proto_server_info::ProtoServerType;

vizuzaror_base::Task<CrateResult<SocketAddressV4>> TraitServerPortListener::get_listening_port(
    ProtoServerInfo info) {
    auto either = vizuzaror_base::value_unwrap_position(
        info.port_server_listening_info.port_info_either_data_enum);
    if (!either) co_return std::unexpected(std::move(either.error()).str_back(VIZ_POS()));
    std::uint16_t port = 0;
    if (const auto* fixed =
            std::get_if<port_info::port_info_either_data_enum::StaticListeningPort>(&*either)) {
        port = static_cast<std::uint16_t>(fixed->value);
    } else if (const auto* dynamic =
                   std::get_if<port_info::port_info_either_data_enum::DynamicListeningPort>(
                       &*either)) {
        auto bridge = WebSocketPortBridgeArc::from_dynamic_pointer(dynamic->value);
        if (!bridge) co_return std::unexpected(std::move(bridge.error()));
        port = co_await bridge->server_listening_port();
    } else {
        const auto& file =
            std::get<port_info::port_info_either_data_enum::ListeningPortFilePath>(*either);
        auto read =
            WebSocketPortBridge::read_port_from_file(file.value.business_web_client_service_type);
        if (!read) {
            co_return std::unexpected(
                std::move(read.error())
                    .str_back(VIZ_POS_MSG(std::string("ListeningPortFilePath error"))));
        }
        port = *read;
    }
    const bool loopback = info.get_server_type() == ServerType::ServerTypeDefaultAddress;
    co_return SocketAddressV4{loopback ? "127.0.0.1" : "0.0.0.0", port};
}

}  // namespace vudo_proto_helpers
