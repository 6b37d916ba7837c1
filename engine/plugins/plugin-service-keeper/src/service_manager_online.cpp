#include "service_manager_online.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_proto_helpers/service_parameter_response.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/hub_launch_answer.hpp"

namespace service_keeper {

using vizuzaror_base::CrateResult;
using vudo_proto_helpers::ServiceParameterResponseMethod;
using vudo_web_socket::CommandHubJobs;
using vudo_web_socket::WebSocketLauncherServiceManager;

namespace {

constexpr vudo_base::EntryBody kOnlineEntry(
    "plugin_g_service_keeper_13_1_service_manager_check_self_online error: ");
constexpr std::string_view kSoleLaunchCategory = "service-manager";

}  // namespace

vizuzaror_base::Task<CrateResult<void>> service_manager_online_body(
    vudo_web_socket::SystemInfoFuture info) {
    auto answer = co_await vudo_web_socket::hub_launch_answer<WebSocketLauncherServiceManager>(
        std::move(info));
    if (!answer) co_return std::unexpected(std::move(answer).error());
    VIZ_LOG_INFO("plugin_g_service_keeper_13_1_service_manager_check_self_online: {}",
                 answer->m_response.debug_text_pretty());
    // One copy only, whatever the log settings: an info record of the line would repeat it on a
    // console sink.
    vizuzaror_base::BaseLogBuilder::log_message_to_console(
        "service json launched: " +
        ServiceParameterResponseMethod::to_json_console_line(answer->m_response));
    co_return CrateResult<void>();
}

}  // namespace service_keeper

using namespace service_keeper;

std::int32_t plugin_g_service_keeper_13_1_service_manager_check_self_online() {
    return kOnlineEntry.guarded([] {
        auto info = CommandHubJobs::start_hosting_role(kSoleLaunchCategory);
        const auto ended = CommandHubJobs::run_check_self_online_body(&service_manager_online_body,
                                                                      std::move(info));
        return ended ? 0 : kOnlineEntry.failed(ended.error());
    });
}
