#include "udp_client_request_handler.hpp"

#include <utility>
#include <variant>

#include "plugin_quic_fetch/download_task_wrapper.hpp"
#include "plugin_quic_fetch/udp_tcp_client_plugin.hpp"
#include "progress_sender.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"
#include "vudo_proto_helpers/generated_type_names.hpp"

namespace quic_fetch {

namespace {

namespace udp = ::vudo_google_proto::command::module_native::to_udp_client;
namespace request = udp_set::command_to_udp_client_request::to_udp_client_request_either_data;
namespace answer = udp_set::command_to_udp_client_response::to_udp_client_response_either_data;
namespace debug = udp::to_udp_client_10_debug_message;
using vizuzaror_base::CrateResult;

UdpClientResponse debug_answer(const debug::ToUdpClient10DebugMessageRequest& asked) {
    debug::ToUdpClient10DebugMessageResponseSuccess success;
    success.proto_build_info =
        vudo_proto_helpers::AutoProtoBuildInfoMethod::get_compiled_time_stamp_target();
    success.debug_append_message = "append debug message from udp client: " + asked.debug_message;
    debug::ToUdpClient10DebugMessageResponse response;
    response.to_udp_client_response_either_state_data_10 =
        debug::to_udp_client10_debug_message_response::to_udp_client_response_either_state_data_10::
            SuccessToUdpClient10Response{std::move(success)};
    UdpClientResponse out;
    out.to_udp_client_response_either_data =
        answer::ADebugMessage10ResponseData{std::move(response)};
    return out;
}

}  // namespace

vizuzaror_base::Task<CrateResult<UdpClientResponse>> handle_udp_client_request(
    UdpClientRequest asked, RequesterIdentity requester) {
    // An absent choice decodes as its first command: the decoder's record tells it apart.
    const bool carried = asked.has_to_udp_client_request_either_data();
    auto command = std::move(asked.to_udp_client_request_either_data);
    if (!carried) command.reset();
    auto held = vizuzaror_base::value_unwrap_position(std::move(command));
    if (!held) co_return std::unexpected(std::move(held).error());
    if (const auto* debug_asked = std::get_if<request::ADebugMessage10RequestData>(&*held))
        co_return debug_answer(debug_asked->value);
    const auto plugin = plugin_quic_fetch::UdpTcpClientPlugin::once_cell_default_udp_plugin();
    UdpClientResponse out;
    // Each reply is awaited into a variable of its own first: GCC 12 miscompiles a co_await
    // inside a braced initialiser.
    if (auto* download = std::get_if<request::ADownloadFileToDisk11RequestData>(&*held)) {
        auto task = plugin_quic_fetch::DownloadTaskWrapper::from_command_and_notify(
            plugin, std::move(download->value), progress_slot_for(requester));
        auto downloaded =
            co_await plugin_quic_fetch::UdpTcpClientPlugin::process_to_udp_client_11_request(
                plugin, std::move(task));
        out.to_udp_client_response_either_data =
            answer::ADownloadFileToDisk11ResponseData{std::move(downloaded)};
        co_return out;
    }
    auto& cancel = std::get<request::ACancelDownloadTask12RequestData>(*held);
    auto cancelled =
        co_await plugin_quic_fetch::UdpTcpClientPlugin::process_to_udp_client_12_request(
            plugin, std::move(cancel.value.target_cancel_disk_path));
    out.to_udp_client_response_either_data =
        answer::ACancelDownloadTask12ResponseData{std::move(cancelled)};
    co_return out;
}

}  // namespace quic_fetch
