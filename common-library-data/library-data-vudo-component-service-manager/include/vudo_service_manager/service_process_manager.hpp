#pragma once
// The service manager's record of the engine-host children it launched: at most one running
// child per client type (its category), behind one asynchronous lock that a launch holds from its
// duplicate check to its insertion, one table per process in the registry. A category is free
// again once its child's exit has been observed.
//
// Children of the live engine (0), the downloader (12) and the warm-up (100) are launched; the
// command line is this executable, the four inherited settings, "--process-category=<name>", the
// request's arguments and the watch argument, and for 12 and 100 the service argument that names
// this process's hub. The request's arguments may not set the keys the service manager passes
// itself ("crash-passer", "target-watching-process-id", "service-process-id"): a key's first
// occurrence counts, so such an argument could replace the child's watch or hub entries or make
// it a crash reporter.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_async_process/process_launcher.hpp"

namespace vudo_service_manager {

struct ServiceProcessManager {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_service_manager::common::orrin_shared_vudo_component_service_manager:"
        ":"
        "service_process_manager::ServiceProcessManager";

    // Client type to the process identifier of its running child.
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::map<std::int32_t, std::uint32_t>>>
        m_category_process_map =
            std::make_shared<vizuzaror_base::AsyncRwLock<std::map<std::int32_t, std::uint32_t>>>();

    // The process's table, made empty in the registry on first use.
    static std::shared_ptr<ServiceProcessManager> once_cell_default_manager();

    // Starts and records the child of the category; returns once it has started, never waiting
    // for it. Refused: a category with a running child ("category process already launched: "),
    // one that is never launched ("<name> should not child spawned"), arguments that set a key
    // the service manager passes itself; a spawn failure is the launch's failure.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<vudo_async_process::ProcessChildResult>>
    launch_category_process(std::shared_ptr<ServiceProcessManager> manager,
                            std::int32_t client_type, std::vector<std::string> arguments);

    // The removal of the category's entry, not yet run; it always succeeds.
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> default_drop_closure(
        std::shared_ptr<ServiceProcessManager> manager, std::int32_t client_type);

    // The keys of settings that the service manager gives its children itself.
    static const std::vector<std::string_view>& passed_keys();
};

}  // namespace vudo_service_manager
