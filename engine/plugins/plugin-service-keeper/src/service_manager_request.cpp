#include "service_manager_request.hpp"

#include <string>
#include <utility>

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
namespace debug = manager::to_service_manager_10_debug_message;
namespace launch = manager::to_service_manager_11_launch_process;
namespace progress = ::vudo_google_proto::command::module_native::to_udp_client::
    to_udp_client_caller_10_download_file_process;
using ProtoClientType =
    ::vudo_google_proto::web_socket::proto_client_info::proto_client_info::ProtoClientType;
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

// The categories that are never launched are refused by name; the launchable ones are refused
// because this library starts no processes.
set::CommandToServiceManagerResponse launch_answer(
    const launch::ToServiceManager11LaunchProcessRequest& request) {
    const ProtoClientType type = request.get_process_client_type_enum_data();
    const std::string name(
        ::vudo_google_proto::enum_name<ProtoClientType>(static_cast<std::int32_t>(type)));
    const bool launchable = type == ProtoClientType::WebClientVidozTencentVolcanoFaceEngineLive ||
                            type == ProtoClientType::WebClientUdpDownloader ||
                            type == ProtoClientType::WebClientWarmEngineLive;
    const vizuzaror_base::CrateError error =
        VIZ_ERR(launchable ? name + " is not launched by this service keeper"
                           : name + " should not child spawned");
    launch::ToServiceManager11LaunchProcessResponseFailed failed;
    failed.error_message = "launch process failed: " + error.detailed();
    launch::ToServiceManager11LaunchProcessResponse response;
    response.to_service_manager_response_either_state_data_11 =
        launch::to_service_manager11_launch_process_response::
            to_service_manager_response_either_state_data_11::FailedToServiceManager11Response{
                std::move(failed)};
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

CrateResult<set::CommandToServiceManagerResponse> answer_service_manager_request(
    std::span<const std::uint8_t> bytes) {
    auto decoded = set::CommandToServiceManagerRequest::decode(bytes);
    if (!decoded)
        return std::unexpected(VIZ_ERR("proto decode error: " + decoded.error().detailed() +
                                       ", type: CommandToServiceManagerRequest, buffer size: " +
                                       std::to_string(bytes.size())));
    auto command = vizuzaror_base::value_unwrap_position(
        std::move(decoded->to_service_manager_either_data_request));
    if (!command) return std::unexpected(std::move(command).error());
    switch (command->index()) {
        case 0:
            return debug_answer(std::get<0>(*command).value);
        case 1:
            return launch_answer(std::get<1>(*command).value);
        default:
            return progress_answer(std::get<2>(*command).value);
    }
}

}  // namespace service_keeper
