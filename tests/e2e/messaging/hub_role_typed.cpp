#include "hub_role_typed.hpp"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/typed_request_ffi.hpp"

namespace hub_role_host {

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
namespace native = vudo_proto_socket_bridge::proto_command::module_native;
namespace manager10 = native::to_service_manager::to_service_manager_10_debug_message;
namespace manager11 = native::to_service_manager::to_service_manager_11_launch_process;
namespace udp10 = native::to_udp_client::to_udp_client_10_debug_message;
namespace udp11 = native::to_udp_client::to_udp_client_11_download_file_to_disk;
namespace udp12 = native::to_udp_client::to_udp_client_12_cancel_download_task;

void print_typed_line(const std::string& line) {
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

template <class Success, class Request>
Task<CrateResult<void>> typed_request(std::string member, Request request) {
    using Sender =
        TraitSendBasicRequestFFIWithWrapper<RequestLauncherBasicWrapper<Request, Success>>;
    auto exchange = Sender::request_native_for_response({std::move(request)});
    auto answer = co_await std::move(exchange);
    print_typed_line(answer ? "typed " + member + ": " + answer->debug_render(false) + "\n"
                            : "typed " + member + " error: " + answer.error().detailed() + "\n");
    co_return CrateResult<void>{};
}

Task<CrateResult<void>> typed_requests() {
    manager10::ToServiceManager10DebugMessageRequest manager_debug;
    manager_debug.debug_message = "typed request to the service manager";
    co_await typed_request<manager10::ToServiceManager10DebugMessageResponseSuccess>(
        "service manager debug message", manager_debug);

    // A category the service keeper never launches: refused, and nothing is started.
    manager11::ToServiceManager11LaunchProcessRequest launch;
    launch.process_client_type_enum_data = 11;
    co_await typed_request<manager11::ToServiceManager11LaunchProcessResponseSuccess>(
        "service manager launch process", launch);

    udp10::ToUdpClient10DebugMessageRequest downloader_debug;
    downloader_debug.debug_message = "typed request to the downloader";
    co_await typed_request<udp10::ToUdpClient10DebugMessageResponseSuccess>(
        "downloader debug message", downloader_debug);

    udp11::ToUdpClient11DownloadFileToDiskRequest download;
    download.target_url_path = "https://127.0.0.1/typed.bin";
    download.target_disk_path = "typed.bin";
    co_await typed_request<udp11::ToUdpClient11DownloadFileToDiskResponseSuccess>(
        "downloader download file to disk", download);

    udp12::ToUdpClient12CancelDownloadTaskRequest cancel;
    cancel.target_cancel_disk_path = "typed.bin";
    co_await typed_request<udp12::ToUdpClient12CancelDownloadTaskResponseSuccess>(
        "downloader cancel download task", cancel);
    co_return CrateResult<void>{};
}

}  // namespace

void run_typed_requests() {
    const auto arguments = vizuzaror_base::ProgramInput::input_argument_string_vector();
    if (std::find(arguments.begin(), arguments.end(), "--typed-requests") == arguments.end())
        return;
    std::string line;
    std::getline(std::cin, line);
    (void)vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future(typed_requests()));
}

}  // namespace hub_role_host
