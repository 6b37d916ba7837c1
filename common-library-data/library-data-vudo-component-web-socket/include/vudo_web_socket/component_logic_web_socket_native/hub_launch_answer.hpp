#pragma once
// The launch answer of a role that hosts a hub, the live engine (client type 0) or the service
// manager (11), made once the role's own client is online there: the role's hub client (its first
// use starts the hub), the wait until the hub lists the role's client type, the machine report
// (its failure logged, the answer then without it), the port that the client learnt and the
// role's service record become a ServiceParameterResponse. Each role prints it in its own form.

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_helpers/launch_types.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/command_hub_jobs.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/trait_web_socket_sender_receiver.hpp"

namespace vudo_web_socket {

struct HubLaunchAnswer {
    // The hub's answer to the online check.
    ToServer10OnlineResponse m_online;
    vudo_proto_helpers::ServiceParameterResponse m_response;
};

// For WebSocketLauncherEngineLive and WebSocketLauncherServiceManager.
template <class Launcher>
vizuzaror_base::Task<vizuzaror_base::CrateResult<HubLaunchAnswer>> hub_launch_answer(
    SystemInfoFuture info);

}  // namespace vudo_web_socket
