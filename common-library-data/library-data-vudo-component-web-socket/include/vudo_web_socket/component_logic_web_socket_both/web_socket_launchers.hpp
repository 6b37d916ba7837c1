#pragma once
// The seven launcher types, one per role: client type, and the remote type of the hub that the
// hosting ones start (the live engine, the service manager, the verez robot service).

#include "vudo_web_socket/component_logic_web_socket_both/web_socket_launcher_record.hpp"

namespace vudo_web_socket {

VUDO_WEB_SOCKET_LAUNCHER(WebSocketLauncherEngineLive,
                         "component_logic_web_socket_native::web_socket_engine_live", 0, 1);
VUDO_WEB_SOCKET_LAUNCHER(WebSocketLauncherRenderWebPage,
                         "component_logic_web_socket_both::web_socket_render_web_page", 1,
                         std::nullopt);
VUDO_WEB_SOCKET_LAUNCHER(WebSocketLauncherElectronBrowser,
                         "component_logic_web_socket_both::web_socket_electron_browser", 2,
                         std::nullopt);
VUDO_WEB_SOCKET_LAUNCHER(WebSocketLauncherServiceManager,
                         "component_logic_web_socket_native::web_socket_service_manager", 11, 1);
VUDO_WEB_SOCKET_LAUNCHER(WebSocketLauncherUdpClient,
                         "component_logic_web_socket_both::web_socket_udp_client", 12,
                         std::nullopt);
VUDO_WEB_SOCKET_LAUNCHER(WebSocketLauncherVerezRenderClient,
                         "component_logic_web_socket_both::web_socket_verez_render_client", 200,
                         std::nullopt);
VUDO_WEB_SOCKET_LAUNCHER(WebSocketLauncherVerezRobotService,
                         "component_logic_web_socket_native::web_socket_verez_robot_service", 201,
                         2);

}  // namespace vudo_web_socket
