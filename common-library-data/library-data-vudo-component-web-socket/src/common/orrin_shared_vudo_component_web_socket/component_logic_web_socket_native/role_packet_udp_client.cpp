// The downloader role's packet processing, compiled once for every user.

#include "vudo_web_socket/component_logic_web_socket_native/process_packet.hpp"

namespace vudo_web_socket {

VUDO_WEB_SOCKET_ROLE_PACKET(, WebSocketLauncherUdpClient);

}  // namespace vudo_web_socket
