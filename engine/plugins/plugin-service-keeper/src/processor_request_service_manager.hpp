#pragma once
// The service manager's launch request (command 11): the category's child is launched through
// the process table, then the request waits as its category asks: a downloader (12) until client
// type 12 is online on the service manager's hub, a warm-up (100) until the child has exited
// (its exit code logged, "None" when a signal ended it), a live engine (0) not at all, its
// console output drained and dropped from then on so that writing to it neither blocks nor ends
// the child. The answer carries the child's identifier and the microseconds the launch took.

#include <memory>

#include "proto_google_orrin/command/module_native/to_service_manager/to_service_manager_11_launch_process.msg.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_service_manager/service_process_manager.hpp"

namespace service_keeper {

using LaunchRequest = ::vudo_google_proto::command::module_native::to_service_manager::
    to_service_manager_11_launch_process::ToServiceManager11LaunchProcessRequest;
using LaunchSuccess = ::vudo_google_proto::command::module_native::to_service_manager::
    to_service_manager_11_launch_process::ToServiceManager11LaunchProcessResponseSuccess;

struct ProcessorRequestServiceManager {
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<LaunchSuccess>>
    receive_to_service_manager_request(
        LaunchRequest request,
        std::shared_ptr<vudo_service_manager::ServiceProcessManager> manager);
};

}  // namespace service_keeper
