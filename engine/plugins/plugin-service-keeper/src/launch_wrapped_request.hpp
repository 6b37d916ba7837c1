#pragma once
// The service keeper's launch of a wrapped request: the request is taken out of its slot, the
// target checked against the client types, and the request sent over the process's hub client of
// the service-manager role to every client of the target type, in the JSON code 3. The answer
// under the request's identifier comes back as the service manager's received-response wrapper,
// either to a thread that blocks for it or through a handle that another library polls. Neither
// form sets a time limit: the answer comes, the exchange fails, or the handle is dropped.

#include <cstdint>
#include <optional>

#include "vizuzaror_base/async/context_passed_future.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"

namespace service_keeper {

using SendWrapper = vudo_proto_socket_bridge::CommandWrapperSendRequestServiceManager;
using ReceivedWrapper = vudo_proto_socket_bridge::CommandWrapperReceivedResponseServiceManager;
using ReceivedFuture = vizuzaror_base::ContextPassedFuture<ReceivedWrapper>;

// The request out of its slot, which is left empty; an empty slot or a target that is no client
// type is an error (the request is dropped then).
vizuzaror_base::CrateResult<SendWrapper> take_checked_request(std::optional<SendWrapper>& slot,
                                                              std::int32_t target_client_type);

// The exchange as a task of this library's runtime, its handle returned at once; dropping the
// handle calls the exchange off.
ReceivedFuture launch_future(SendWrapper request, std::int32_t target_client_type);

// The exchange run to its end on the calling thread.
vizuzaror_base::CrateResult<ReceivedWrapper> launch_blocking(SendWrapper request,
                                                             std::int32_t target_client_type);

}  // namespace service_keeper
