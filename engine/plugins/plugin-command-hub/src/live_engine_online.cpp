#include "live_engine_online.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "crab_base/const_value_enum_arch_os_env.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_proto_helpers/service_parameter_response.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/hub_launch_answer.hpp"

namespace command_hub {

using vizuzaror_base::CrateResult;
using vudo_proto_helpers::ServiceParameterResponseMethod;
using vudo_web_socket::CommandHubJobs;
using vudo_web_socket::WebSocketLauncherEngineLive;

namespace {

constexpr vudo_base::EntryBody kOnlineEntry(
    "plugin_g_command_hub_13_0_live_engine_check_self_online error: ");
constexpr std::string_view kSoleLaunchCategory = "live-engine";

// This platform installs no runtime: the check only says so, naming the compiled target.
CrateResult<void> vc_install_manager() {
    const auto target = crab_base::ConstValueEnumArchOsEnv::get_compiled_target_enum();
    if (!target) return std::unexpected(target.error());
    return std::unexpected(VIZ_ERR("no need install: " + std::string(target->to_target_string())));
}

}  // namespace

vizuzaror_base::Task<CrateResult<void>> plugin_n_command_hub_13_0_live_engine_check_self_online(
    vudo_web_socket::SystemInfoFuture info) {
    auto answer =
        co_await vudo_web_socket::hub_launch_answer<WebSocketLauncherEngineLive>(std::move(info));
    if (!answer) co_return std::unexpected(std::move(answer).error());
    VIZ_LOG_INFO("online info:\n{}\n{}", answer->m_online.debug_render(true),
                 answer->m_response.debug_text_pretty());
    const std::string line =
        "service launched: " +
        ServiceParameterResponseMethod::to_proto_console_line(answer->m_response);
    // One copy only: an info record of the line would repeat it on a console sink.
    vizuzaror_base::BaseLogBuilder::log_message_to_console(line);
    co_return CrateResult<void>();
}

}  // namespace command_hub

using namespace command_hub;

std::int32_t plugin_g_command_hub_13_0_live_engine_check_self_online() {
    return kOnlineEntry.guarded([] {
        auto info = CommandHubJobs::start_hosting_role(kSoleLaunchCategory);
        if (auto installed = vc_install_manager(); !installed)
            VIZ_LOG_ERROR("vc_install_manager error: {}", installed.error().detailed());
        const auto ended = CommandHubJobs::run_check_self_online_body(
            &plugin_n_command_hub_13_0_live_engine_check_self_online, std::move(info));
        return ended ? 0 : kOnlineEntry.failed(ended.error());
    });
}

std::int32_t plugin_g_command_hub_13_1_video_render_web_page_check_self_online_future(
    void* handle) {
    static constexpr vudo_base::EntryBody entry(
        "plugin_g_command_hub_13_1_video_render_web_page_check_self_online_future error: ");
    return entry.guarded([handle] {
        if (!handle) return entry.failed_null("handle");
        auto* slot = static_cast<std::optional<vudo_web_socket::OnlinePromise>*>(handle);
        slot->reset();
        slot->emplace(CommandHubJobs::start_render_page_online_check_job());
        return 0;
    });
}
