#pragma once
// The client's side of a stream's opening handshake, compiled apart from the stream's reads and
// writes for the same reason as the server's (web_socket_upgrade_accept.hpp).

#include <boost/system/error_code.hpp>
#include <memory>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "web_socket_stream_impl.hpp"

namespace vudo_web_socket {

// On the stream's strand: sends the upgrade request for `target` to `host_field` ("host:port")
// and reads the answer; binary messages up to the hub's message limit from then on.
vizuzaror_base::Task<boost::system::error_code> client_handshake(
    std::shared_ptr<WebSocketStream::Impl> impl, std::string host_field, std::string target);

}  // namespace vudo_web_socket
