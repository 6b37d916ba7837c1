#pragma once
// The graphics adapter query: the operating system's own tool is asked for the adapters and its
// answer turned into adapter records. The route follows the target the library was built for:
// macOS asks `system_profiler SPDisplaysDataType -json`, Windows asks PowerShell for the video
// controllers, and every other target is unsupported and starts no process.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crab_base/const_value_enum_arch_os_env.hpp"
#include "proto_google_orrin/business/information/system_proto_info.msg.hpp"
#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_system_info/mac_display_profile.hpp"

namespace vudo_system_info {

using ProtoInfoSystemGpu = vudo_google_proto::business::information::system_proto_info::
    system_proto_info::ProtoInfoSystemGpu;

// Every non-blank line that a query's tool wrote, standard output and standard error alike.
using DisplayOutputCollector =
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::vector<std::string>>>;

enum class DisplayRoute { MacTool, WindowsQuery, Unsupported };

struct DisplayRouteChoice {
    DisplayRoute route = DisplayRoute::Unsupported;
    // "OsLinux" or "OsUnknown" for an unsupported route.
    std::string_view os_name;
};

struct DisplayShellInfo {
    // One query on the route of this build. An empty adapter list is no error.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::vector<ProtoInfoSystemGpu>>>
    display_info(DisplayOutputCollector collector);
    // The query on the given route.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<std::vector<ProtoInfoSystemGpu>>>
    display_info_on_route(DisplayRouteChoice route, DisplayOutputCollector collector);

    // Collects the non-blank lines of one stream, each as received, into its own list and the
    // collector, as a task of this library's runtime (spawn-and-wait) that starts at once; the
    // future gives the list once the stream has ended, and dropping it calls the task off.
    static vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<std::vector<std::string>>>
    read_future(vizuzaror_base::UnboundedReceiver<std::string> lines,
                DisplayOutputCollector collector);

    // The query as the system information report asks it: within 2 seconds, and an empty list
    // for every failure, which is logged with the tool's output.
    static vizuzaror_base::Task<std::vector<ProtoInfoSystemGpu>> display_info_entry();
    static vizuzaror_base::Task<std::vector<ProtoInfoSystemGpu>> display_info_entry_on_route(
        DisplayRouteChoice route);

    // The route of a build target.
    static DisplayRouteChoice route_of_target(crab_base::ConstValueEnumArchOsEnv target);

    // The adapters of the macOS tool's standard output lines, joined with blanks and read as
    // JSON: "sppci_model" or else "_name" as the name, "sppci_cores" as the core size.
    static vizuzaror_base::CrateResult<std::vector<ProtoInfoSystemGpu>> from_mac_tool_lines(
        const std::vector<std::string>& lines);
    // The adapters of the rows below the header and rule lines of the PowerShell table: the
    // driver version, the driver date, and the rest of the row as the name.
    static vizuzaror_base::CrateResult<std::vector<ProtoInfoSystemGpu>> from_windows_table_lines(
        const std::vector<std::string>& lines);
};

}  // namespace vudo_system_info
