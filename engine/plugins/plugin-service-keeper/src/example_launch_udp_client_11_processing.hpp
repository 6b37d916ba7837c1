#pragma once
// The download exercise of launch feature 500, in the service-manager role: the service manager
// of this process is sent a debug message and asked to launch a downloader, then the downloader is
// driven through the cycles of the "example-manager-udp-client" setting: a debug message, file A
// with the HTTP/3 client of its own, a race between a download of B and its cancellation five
// seconds later, B alone and C, each file stored in this process's log directory under the last
// segment of its address. Every request goes as a typed request through this library's own
// launch entries and the hub; requests and answers are logged at debug level.

#include <cstdint>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace service_keeper {

struct ExampleLaunchUdpClient11Processing {
    // The whole exercise: it ends with the error of the service manager's debug message or of
    // the launch, else after the last cycle with success.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> example_launch_client_11();
    // One cycle; its failures are logged and it goes on, so it always succeeds.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> example_launch_client_once_11();
    // The downloader's debug message of a cycle.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
    example_launch_udp_client_debug_message_once_11();
};

}  // namespace service_keeper

extern "C" {
// Starts the exercise as a task of this library's runtime and returns at once: 0, or -1 when it
// could not be started.
VUDO_PLUGIN_EXPORT std::int32_t plugin_g_service_keeper_12_0_udp_client_example_process_download();
}
