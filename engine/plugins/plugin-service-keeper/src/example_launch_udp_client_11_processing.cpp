#include "example_launch_udp_client_11_processing.hpp"

#include <chrono>
#include <string>
#include <utility>
#include <variant>

#include "example_manager_udp_client_setting.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_proto_helpers/launch_types.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/typed_request_ffi.hpp"

namespace service_keeper {

namespace {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
namespace native = vudo_proto_socket_bridge::proto_command::module_native;
namespace manager10 = native::to_service_manager::to_service_manager_10_debug_message;
namespace manager11 = native::to_service_manager::to_service_manager_11_launch_process;
namespace udp10 = native::to_udp_client::to_udp_client_10_debug_message;
namespace udp11 = native::to_udp_client::to_udp_client_11_download_file_to_disk;
namespace udp12 = native::to_udp_client::to_udp_client_12_cancel_download_task;

constexpr std::string_view kManagerDebugText = "some_message_to_service_manager";
constexpr std::string_view kDownloaderDebugText = "some_message_to_udp_client";
constexpr auto kCancelDelay = std::chrono::seconds(5);

const ContextSharedExampleManagerUdpClient& files() {
    return *ContextSharedExampleManagerUdpClient::once_cell_element_arc_default();
}

// Where a file is stored: the log directory and the last segment of its address, unchanged.
std::string target_path(const std::string& address) {
    return BaseString0Method::s_p_1_push_path(
        vizuzaror_base::ConstValueDirectory::get_log_directory_path(),
        BaseString0Method::s_p_2_last_name(address));
}

// A typed request with its records: the request before it goes, the success answer after.
template <class Success, class Request>
Task<CrateResult<Success>> send_logged(Request request) {
    VIZ_LOG_DEBUG("send request, {}:\n{}",
                  vizuzaror_base::TraitSourcePath<Request>::struct_name_with_id(),
                  request.debug_text_pretty());
    using Sender = vudo_web_socket::TraitSendBasicRequestFFIWithWrapper<
        vudo_web_socket::RequestLauncherBasicWrapper<Request, Success>>;
    // Named: GCC 12 destroys a braced temporary of a co_await's operand twice.
    vudo_web_socket::RequestLauncherBasicWrapper<Request, Success> typed{std::move(request)};
    auto answer = co_await Sender::request_native_for_response(std::move(typed));
    if (answer)
        VIZ_LOG_DEBUG("receive response, {}:\n{}",
                      vizuzaror_base::TraitSourcePath<Success>::struct_name_with_id(),
                      answer->debug_text_pretty());
    co_return answer;
}

// A request of a cycle: its failure is logged and the cycle goes on.
template <class Success, class Request>
Task<CrateResult<void>> send_in_cycle(Request request) {
    auto answer = co_await send_logged<Success>(std::move(request));
    if (!answer) VIZ_LOG_ERROR("{}", answer.error().detailed());
    co_return CrateResult<void>();
}

udp11::ToUdpClient11DownloadFileToDiskRequest download_request(const std::string& address) {
    udp11::ToUdpClient11DownloadFileToDiskRequest request;
    request.target_url_path = address;
    request.target_disk_path = target_path(address);
    return request;
}

// File A through the downloader's own HTTP/3-over-QUIC client alone.
udp11::ToUdpClient11DownloadFileToDiskRequest download_a_request() {
    auto request = download_request(files().m_file_a);
    udp11::DownloadStrategyMessage strategy;
    strategy.strategy_either_data =
        udp11::download_strategy_message::strategy_either_data::UdpReplacedDataStrategy{};
    request.download_strategy_list.push_back(std::move(strategy));
    return request;
}

Task<CrateResult<void>> download_b_arm() {
    auto answer = co_await send_logged<udp11::ToUdpClient11DownloadFileToDiskResponseSuccess>(
        download_request(files().m_file_b));
    if (!answer) co_return std::unexpected(std::move(answer).error());
    co_return CrateResult<void>();
}

Task<CrateResult<void>> cancel_b_arm() {
    auto waited = co_await vizuzaror_future_running::CrossedAsyncSleep::from_duration(
        vizuzaror_future_running::CrossedDuration::from_secs(
            static_cast<std::uint64_t>(kCancelDelay.count())));
    if (!waited) co_return std::unexpected(std::move(waited).error());
    udp12::ToUdpClient12CancelDownloadTaskRequest cancel;
    cancel.target_cancel_disk_path = target_path(files().m_file_b);
    auto answer = co_await send_logged<udp12::ToUdpClient12CancelDownloadTaskResponseSuccess>(
        std::move(cancel));
    if (!answer) co_return std::unexpected(std::move(answer).error());
    co_return CrateResult<void>();
}

std::string result_text(const CrateResult<void>& result) {
    return result ? std::string("Ok(())") : "Err(" + result.error().detailed() + ")";
}

// B downloaded against its cancellation: whichever arm ends first is the result (the cancel arm
// when both are), and the other one is called off.
Task<CrateResult<void>> race_for_b() {
    auto cancel = vizuzaror_future_running::TaskOptimization::spawn_and_wait(cancel_b_arm());
    auto download = vizuzaror_future_running::TaskOptimization::spawn_and_wait(download_b_arm());
    auto winner = co_await vizuzaror_base::race(std::move(cancel), std::move(download));
    VIZ_LOG_INFO(
        "select result: {}",
        std::visit([](const CrateResult<void>& result) { return result_text(result); }, winner));
    co_return CrateResult<void>();
}

}  // namespace

Task<CrateResult<void>>
ExampleLaunchUdpClient11Processing::example_launch_udp_client_debug_message_once_11() {
    udp10::ToUdpClient10DebugMessageRequest debug;
    debug.debug_message = kDownloaderDebugText;
    co_return co_await send_in_cycle<udp10::ToUdpClient10DebugMessageResponseSuccess>(
        std::move(debug));
}

Task<CrateResult<void>> ExampleLaunchUdpClient11Processing::example_launch_client_once_11() {
    (void)co_await example_launch_udp_client_debug_message_once_11();
    (void)co_await send_in_cycle<udp11::ToUdpClient11DownloadFileToDiskResponseSuccess>(
        download_a_request());
    (void)co_await race_for_b();
    (void)co_await send_in_cycle<udp11::ToUdpClient11DownloadFileToDiskResponseSuccess>(
        download_request(files().m_file_b));
    (void)co_await send_in_cycle<udp11::ToUdpClient11DownloadFileToDiskResponseSuccess>(
        download_request(files().m_file_c));
    co_return CrateResult<void>();
}

Task<CrateResult<void>> ExampleLaunchUdpClient11Processing::example_launch_client_11() {
    manager10::ToServiceManager10DebugMessageRequest debug;
    debug.debug_message = kManagerDebugText;
    auto debugged = co_await send_logged<manager10::ToServiceManager10DebugMessageResponseSuccess>(
        std::move(debug));
    if (!debugged) co_return std::unexpected(std::move(debugged).error());
    manager11::ToServiceManager11LaunchProcessRequest launch;
    launch.process_client_type_enum_data =
        static_cast<std::int32_t>(vudo_proto_helpers::ProtoClientType::WebClientUdpDownloader);
    launch.argument_vector.push_back(files().m_marker);
    auto launched = co_await send_logged<manager11::ToServiceManager11LaunchProcessResponseSuccess>(
        std::move(launch));
    if (!launched) co_return std::unexpected(std::move(launched).error());
    for (std::uint64_t cycle = 0; cycle < files().m_cycles; ++cycle)
        (void)co_await example_launch_client_once_11();
    co_return CrateResult<void>();
}

}  // namespace service_keeper

std::int32_t plugin_g_service_keeper_12_0_udp_client_example_process_download() {
    static constexpr vudo_base::EntryBody entry(
        "plugin_g_service_keeper_12_0_udp_client_example_process_download error: ");
    return entry.guarded([] {
        auto started = vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
            service_keeper::ExampleLaunchUdpClient11Processing::example_launch_client_11());
        return started ? 0 : entry.failed(started.error());
    });
}
