#pragma once
// The command-bridge wrappers of each role: the send-request wrapper its own requests go out in,
// the received-request wrapper it serves, the send-response wrapper its answers go out in, and
// the received-response wrapper that the replies to its own requests are put in. A role takes a
// received message only when the message belongs to one of its own wrappers.

#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"
#include "vudo_web_socket/component_logic_web_socket_both/web_socket_launchers.hpp"

namespace vudo_web_socket {

template <class Launcher>
struct RoleWrappers;

#define VUDO_ROLE_WRAPPERS(Launcher, Kind)                                                       \
    template <>                                                                                  \
    struct RoleWrappers<Launcher> {                                                              \
        using ReceivedRequest = vudo_proto_socket_bridge::CommandWrapperReceivedRequest##Kind;   \
        using SendRequest = vudo_proto_socket_bridge::CommandWrapperSendRequest##Kind;           \
        using SendResponse = vudo_proto_socket_bridge::CommandWrapperSendResponse##Kind;         \
        using ReceivedResponse = vudo_proto_socket_bridge::CommandWrapperReceivedResponse##Kind; \
    };
VUDO_ROLE_WRAPPERS(WebSocketLauncherEngineLive, LiveEngine)
VUDO_ROLE_WRAPPERS(WebSocketLauncherRenderWebPage, VideoViewRender)
VUDO_ROLE_WRAPPERS(WebSocketLauncherElectronBrowser, ElectronBrowser)
VUDO_ROLE_WRAPPERS(WebSocketLauncherServiceManager, ServiceManager)
VUDO_ROLE_WRAPPERS(WebSocketLauncherUdpClient, UdpDownloader)
VUDO_ROLE_WRAPPERS(WebSocketLauncherVerezRenderClient, VerezClient)
VUDO_ROLE_WRAPPERS(WebSocketLauncherVerezRobotService, VerezService)
#undef VUDO_ROLE_WRAPPERS

}  // namespace vudo_web_socket
