#pragma once
// The server's side of a stream's opening handshake, compiled apart from the stream's reads and
// writes: Beast's HTTP parser and its accept took the stream's file past a gigabyte of compile
// memory.

#include <memory>
#include <string>
#include <vector>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "web_socket_stream_impl.hpp"

namespace vudo_web_socket {

// On the stream's strand: reads the upgrade request, answers 403 and fails when its origin is not
// allowed, hands the request's target to `closure`, then accepts the connection.
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> accept_upgrade(
    std::shared_ptr<WebSocketStream::Impl> impl, ServerWebClosureOnce closure,
    std::vector<std::string> allowed_origins);

}  // namespace vudo_web_socket
