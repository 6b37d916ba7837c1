#include "service_manager_request.hpp"

#include <string>
#include <utility>

#include "processor_request_service_manager.hpp"
#include "proto_google_orrin/command/module_native/to_service_manager/command_to_service_manager.msg.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"
#include "vudo_proto_helpers/generated_type_names.hpp"

namespace service_keeper {

namespace {

namespace manager = ::vudo_google_proto::command::module_native::to_service_manager;
namespace set = manager::command_to_service_manager;
namespace answer =
    set::command_to_service_manager_response::to_service_manager_either_data_response;
namespace request = set::command_to_service_manager_request::to_service_manager_either_data_request;
namespace debug = manager::to_service_manager_10_debug_message;
namespace launch = manager::to_service_manager_11_launch_process;
namespace progress = ::vudo_google_proto::command::module_native::to_udp_client::
    to_udp_client_caller_10_download_file_process;
using vizuzaror_base::CrateResult;

set::CommandToServiceManagerResponse debug_answer(
    const debug::ToServiceManager10DebugMessageRequest& request) {
    debug::ToServiceManager10DebugMessageResponseSuccess success;
    success.proto_build_info =
        vudo_proto_helpers::AutoProtoBuildInfoMethod::get_compiled_time_stamp_target();
    success.debug_append_message =
        "append debug message from native client: " + request.debug_message;
    debug::ToServiceManager10DebugMessageResponse response;
    response.to_service_manager_response_either_state_data_10 =
        debug::to_service_manager10_debug_message_response::
            to_service_manager_response_either_state_data_10::SuccessToServiceManager10Response{
                std::move(success)};
    set::CommandToServiceManagerResponse out;
    out.to_service_manager_either_data_response =
        answer::ADebugMessage10ResponseData{std::move(response)};
    return out;
}

set::CommandToServiceManagerResponse launch_answer(
    vizuzaror_base::CrateResult<launch::ToServiceManager11LaunchProcessResponseSuccess> launched) {
    namespace state = launch::to_service_manager11_launch_process_response::
        to_service_manager_response_either_state_data_11;
    launch::ToServiceManager11LaunchProcessResponse response;
    if (launched) {
        response.to_service_manager_response_either_state_data_11 =
            state::SuccessToServiceManager11Response{*std::move(launched)};
    } else {
        launch::ToServiceManager11LaunchProcessResponseFailed failed;
        failed.error_message = "launch process failed: " + launched.error().detailed();
        response.to_service_manager_response_either_state_data_11 =
            state::FailedToServiceManager11Response{std::move(failed)};
    }
    set::CommandToServiceManagerResponse out;
    out.to_service_manager_either_data_response =
        answer::ALaunchProcess11ResponseData{std::move(response)};
    return out;
}

set::CommandToServiceManagerResponse progress_answer(
    const progress::ToUdpClientCaller10DownloadFileProcessRequest& request) {
    VIZ_LOG_INFO("service manager received process: {}", request.debug_render(true));
    progress::ToUdpClientCaller10DownloadFileProcessResponse response;
    response.to_udp_caller_response_either_state_data_10 =
        progress::to_udp_client_caller10_download_file_process_response::
            to_udp_caller_response_either_state_data_10::SuccessToUdpCaller10Response{};
    set::CommandToServiceManagerResponse out;
    out.to_service_manager_either_data_response =
        answer::ADownloadFileProcess12ResponseData{std::move(response)};
    return out;
}

}  // namespace

vizuzaror_base::Task<CrateResult<set::CommandToServiceManagerResponse>>
answer_service_manager_request(std::span<const std::uint8_t> bytes) {
    // Decoded at the first poll, while the caller's buffer is still there.
    auto decoded = set::CommandToServiceManagerRequest::decode(bytes);
    const std::size_t size = bytes.size();
    const auto manager = vudo_service_manager::ServiceProcessManager::once_cell_default_manager();
    if (!decoded)
        co_return std::unexpected(VIZ_ERR(
            "proto decode error: " + decoded.error().detailed() +
            ", type: CommandToServiceManagerRequest, buffer size: " + std::to_string(size)));
    // The set's choice is absent when the input carried none (empty bytes included).
    auto held = vizuzaror_base::value_unwrap_position(
        std::move(decoded->to_service_manager_either_data_request));
    if (!held) co_return std::unexpected(std::move(held).error());
    if (const auto* debug = std::get_if<request::ADebugMessage10RequestData>(&*held))
        co_return debug_answer(debug->value);
    if (auto* launch_request = std::get_if<request::ALaunchProcess11RequestData>(&*held)) {
        auto launched = co_await ProcessorRequestServiceManager::receive_to_service_manager_request(
            std::move(launch_request->value), manager);
        co_return launch_answer(std::move(launched));
    }
    co_return progress_answer(std::get<request::ADownloadFileProcess12RequestData>(*held).value);
}

}  // namespace service_keeper
