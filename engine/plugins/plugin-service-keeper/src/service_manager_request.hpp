#pragma once
// The service manager's answer to one request of its command set, given as protocol-buffers
// bytes: a debug message is echoed with this library's build description, a download progress
// report is logged and acknowledged. This library launches no processes: a launch request is
// answered with the launch's failure, naming the client type that was asked for.

#include <cstdint>
#include <span>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"

namespace service_keeper {

// An error when the bytes do not decode or hold no command; every command gets an answer.
vizuzaror_base::CrateResult<vudo_proto_socket_bridge::CommandToServiceManagerResponse>
answer_service_manager_request(std::span<const std::uint8_t> request);

}  // namespace service_keeper
