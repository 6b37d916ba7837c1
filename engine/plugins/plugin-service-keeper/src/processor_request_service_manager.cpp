#include "processor_request_service_manager.hpp"

#include <optional>
#include <string>
#include <utility>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vudo_async_process/trait_piped_process_stream.hpp"
#include "vudo_proto_helpers/launch_types.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/online_check.hpp"

namespace service_keeper {

namespace {

using vizuzaror_base::CrateResult;
using vudo_proto_helpers::ProtoClientType;
using vudo_web_socket::WebSocketLauncherServiceManager;
using Role = vudo_web_socket::TraitWebSocketSenderReceiver<WebSocketLauncherServiceManager>;

// The live engine's console, read to its end and dropped: a reader that is gone ends the line
// channel, and the pipe is drained from then on.
void drop_console(std::optional<vudo_async_process::ChildOutputPipe>& pipe) {
    if (!pipe) return;
    auto lines = vudo_async_process::TraitPipedProcessStream::read_piped(*std::move(pipe));
    if (!lines) VIZ_LOG_ERROR("{}", lines.error().detailed());
}

vizuzaror_base::Task<CrateResult<void>> downloader_online() {
    const auto client = Role::once_cell_category_client();
    if (!client) co_return std::unexpected(client.error());
    auto online = co_await Role::check_only_target_client_type_connected(
        **client, static_cast<std::int32_t>(ProtoClientType::WebClientUdpDownloader));
    if (!online) co_return std::unexpected(std::move(online).error());
    co_return CrateResult<void>();
}

}  // namespace

vizuzaror_base::Task<CrateResult<LaunchSuccess>>
ProcessorRequestServiceManager::receive_to_service_manager_request(
    LaunchRequest request, std::shared_ptr<vudo_service_manager::ServiceProcessManager> manager) {
    const ProtoClientType type = request.get_process_client_type_enum_data();
    const auto client_type = static_cast<std::int32_t>(type);
    const std::uint64_t start = vizuzaror_base::elapsed_micros();
    auto launched = co_await vudo_service_manager::ServiceProcessManager::launch_category_process(
        std::move(manager), client_type, std::move(request.argument_vector));
    if (!launched) co_return std::unexpected(std::move(launched).error());
    if (type == ProtoClientType::WebClientUdpDownloader) {
        auto online = co_await downloader_online();
        if (!online) co_return std::unexpected(std::move(online).error());
    }
    if (type == ProtoClientType::WebClientWarmEngineLive) {
        auto exit_code = co_await std::move(launched->m_child_exit_code_receiver);
        if (!exit_code)
            co_return std::unexpected(VIZ_ERR("receive error: " + exit_code.error().debug_text()));
        VIZ_LOG_INFO("warm engine {} process id: {} exit: {}",
                     ::vudo_google_proto::enum_name<ProtoClientType>(client_type),
                     launched->m_child_id,
                     *exit_code ? std::to_string(**exit_code) : std::string("None"));
    }
    drop_console(launched->m_std_out);
    drop_console(launched->m_std_err);
    LaunchSuccess success;
    success.launched_process_id = launched->m_child_id;
    success.launched_elapsed_time_micro_sec = vizuzaror_base::elapsed_micros() - start;
    co_return success;
}

}  // namespace service_keeper
