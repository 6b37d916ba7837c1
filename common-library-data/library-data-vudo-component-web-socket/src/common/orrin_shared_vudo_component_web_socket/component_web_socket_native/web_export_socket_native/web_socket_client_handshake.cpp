#include "web_socket_client_handshake.hpp"

#include <utility>

namespace vudo_web_socket {

vizuzaror_base::Task<boost::system::error_code> client_handshake(
    std::shared_ptr<WebSocketStream::Impl> impl, std::string host_field, std::string target) {
    co_return co_await on_stream_strand<boost::system::error_code>(
        impl, [&host_field, &target](auto& s, auto handler) {
            s.ws.read_message_max(kWebSocketMessageMax);
            s.ws.binary(true);
            s.ws.async_handshake(host_field, target, std::move(handler));
        });
}

}  // namespace vudo_web_socket
