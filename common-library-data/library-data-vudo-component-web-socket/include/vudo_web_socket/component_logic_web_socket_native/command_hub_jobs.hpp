#pragma once
// The jobs behind the command hub's start and request entries, and the service keeper's start.
// Each is started at once as a ticketed business task of the base runtime (spawn-and-wait) and
// handed back as its result future; dropping that future calls the job off at its next
// suspension point.
//   - the machine report for a hosting role's launch answer, within 6 seconds, the wait for the
//     process's one generator included;
//   - the role's online body, which alone awaits that report's future;
//   - a request of the live engine's hub client to the clients of a type, with its reply; the
//     wait for the reply is bounded by the "web-socket-request-deadline-sec" setting, and on
//     expiry the pending entry leaves the client's map;
//   - the render page's wait until its own client type is online.
// The two promised ones are wrapped as ContextPassedFuture with this library's private context,
// for a caller in another library.

#include <cstdint>
#include <functional>
#include <string_view>

#include "vizuzaror_base/async/context_passed_future.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/command_wrappers.hpp"
#include "vudo_system_info/system_generator_info.hpp"

namespace vudo_web_socket {

using SystemProtoInfo = vudo_system_info::SystemProtoInfo;
using SystemInfoFuture = vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<SystemProtoInfo>>;
using LiveEngineRequest = vudo_proto_socket_bridge::CommandWrapperSendRequestLiveEngine;
using LiveEngineResponse = vudo_proto_socket_bridge::CommandWrapperReceivedResponseLiveEngine;
using LiveEngineResponsePromise = vizuzaror_base::ContextPassedFuture<LiveEngineResponse>;
using OnlinePromise = vizuzaror_base::ContextPassedFuture<void>;

struct CommandHubJobs {
    // The body of the live engine's online check, given the report's future.
    using OnlineBody =
        std::function<vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>(SystemInfoFuture)>;

    // The machine report, started now; its future is meant for the online body.
    static SystemInfoFuture start_system_info_job();
    // The online body with the report's future moved into it, started now.
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>>
    start_check_self_online_body_job(OnlineBody body, SystemInfoFuture info);

    // The first steps of a hosting role's start (the live engine, the service manager): the
    // machine report starts, the parent-process watchdog starts, and the single-instance
    // plug-in keeps this process the only one of the category (a proxy failure is logged and the
    // start goes on). The report's future is the online body's.
    static SystemInfoFuture start_hosting_role(std::string_view single_instance_category);
    // The online body, run to its end while the calling thread waits.
    static vizuzaror_base::CrateResult<void> run_check_self_online_body(OnlineBody body,
                                                                        SystemInfoFuture info);

    // The live engine's request to the clients of `target_client_type` (already checked) and
    // its reply, within the deadline; a failed client start drops the request unsent.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<LiveEngineResponse>>
    live_engine_request_within_deadline(LiveEngineRequest request, std::int32_t target_client_type);
    // The same request started now, as a promise.
    static LiveEngineResponsePromise start_promised_request_job(LiveEngineRequest request,
                                                                std::int32_t target_client_type);

    // The render page's own hub client and the wait until client type 1 is online; with info
    // records admitted, one record with the hub's port and the online list.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> render_page_online_check();
    // The same started now, as a promise.
    static OnlinePromise start_render_page_online_check_job();
};

}  // namespace vudo_web_socket
