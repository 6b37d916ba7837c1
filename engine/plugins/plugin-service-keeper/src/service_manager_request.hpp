#pragma once
// The service manager's answer to one request of its command set, given as protocol-buffers
// bytes: a debug message is echoed with this library's build description, a launch request starts
// the child of its category and waits as the category asks, a download progress report is logged
// and acknowledged. A request without a command is no request: it is refused, and its sender gets
// no answer.

#include <cstdint>
#include <span>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"

namespace service_keeper {

// An error when the bytes do not decode or hold no command; every command gets an answer, a
// launch's failure as its failure answer. The bytes are copied before the first suspension.
vizuzaror_base::Task<
    vizuzaror_base::CrateResult<vudo_proto_socket_bridge::CommandToServiceManagerResponse>>
answer_service_manager_request(std::span<const std::uint8_t> request);

}  // namespace service_keeper
