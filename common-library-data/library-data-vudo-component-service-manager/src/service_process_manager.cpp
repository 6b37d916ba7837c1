#include "vudo_service_manager/service_process_manager.hpp"

#include <utility>

#include "crab_base/context_target_process_watching.hpp"
#include "crab_base/context_web_socket_service_process_id.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_crash_collection/crash_passer.hpp"
#include "vudo_proto_helpers/context_process_category.hpp"
#include "vudo_service_manager/process_spawn.hpp"

namespace vudo_service_manager {

namespace {

using vizuzaror_base::CrateResult;
using vudo_async_process::ProcessLauncher;
using vudo_proto_helpers::ContextSharedElementProcessCategory;
using vudo_proto_helpers::ProtoClientType;

std::string category_name(std::int32_t client_type) {
    return std::string(::vudo_google_proto::enum_name<ProtoClientType>(client_type));
}

// The launcher of a launchable category, before the request's arguments.
CrateResult<ProcessLauncher> category_launcher(std::int32_t client_type) {
    const auto type = static_cast<ProtoClientType>(client_type);
    const bool live_engine = type == ProtoClientType::WebClientVidozTencentVolcanoFaceEngineLive;
    if (!live_engine && type != ProtoClientType::WebClientUdpDownloader &&
        type != ProtoClientType::WebClientWarmEngineLive)
        return std::unexpected(VIZ_ERR(category_name(client_type) + " should not child spawned"));
    const std::string category = ContextSharedElementProcessCategory::to_console_argument_key_value(
        ContextSharedElementProcessCategory(type));
    ProcessLauncher launcher = ProcessLauncher::make_default().watching_self_process();
    launcher = live_engine ? std::move(launcher).capture_std_out_err()
                           : std::move(launcher).same_socket_server();
    return std::move(launcher).extra_arg(category);
}

// The first argument that sets a key the service manager passes itself, as ProgramInput reads a
// setting ("--<key>=", white space around the argument ignored).
CrateResult<void> no_passed_key(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        const std::string_view trimmed = vizuzaror_base::trim_white_space(argument);
        for (const std::string_view key : ServiceProcessManager::passed_keys())
            if (trimmed.starts_with("--" + std::string(key) + "="))
                return std::unexpected(VIZ_ERR("launch argument sets " + std::string(key) +
                                               ", which the service manager passes itself"));
    }
    return {};
}

vizuzaror_base::Task<CrateResult<void>> remove_entry(std::shared_ptr<ServiceProcessManager> manager,
                                                     std::int32_t client_type) {
    auto map = co_await manager->m_category_process_map->write();
    map->erase(client_type);
    co_return CrateResult<void>();
}

}  // namespace

std::shared_ptr<ServiceProcessManager> ServiceProcessManager::once_cell_default_manager() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ServiceProcessManager>(
        [] { return ServiceProcessManager{}; });
}

const std::vector<std::string_view>& ServiceProcessManager::passed_keys() {
    static const std::vector<std::string_view> keys = {
        vudo_crash_collection::ContextSharedElementCrashPasserStruct::kConsoleKey,
        crab_base::ContextSharedElementTargetProcessWatchingIdConfig::kConsoleKey,
        crab_base::ContextSharedElementWebSocketServiceProcessIdConfig::kConsoleKey};
    return keys;
}

vizuzaror_base::Task<CrateResult<vudo_async_process::ProcessChildResult>>
ServiceProcessManager::launch_category_process(std::shared_ptr<ServiceProcessManager> manager,
                                               std::int32_t client_type,
                                               std::vector<std::string> arguments) {
    auto map = co_await manager->m_category_process_map->write();
    if (const auto running = map->find(client_type); running != map->end())
        co_return std::unexpected(
            VIZ_ERR("category process already launched: " + category_name(client_type) +
                    ", process id: " + std::to_string(running->second)));
    auto launcher = category_launcher(client_type);
    if (!launcher) co_return std::unexpected(std::move(launcher).error());
    if (auto allowed = no_passed_key(arguments); !allowed)
        co_return std::unexpected(std::move(allowed).error());
    for (std::string& argument : arguments)
        *launcher = std::move(*launcher).extra_arg(std::move(argument));
    VIZ_LOG_DEBUG("launch_category_process:\n{}", launcher->debug_text(true));
    auto result = spawn_process(*std::move(launcher), default_drop_closure(manager, client_type));
    if (!result) co_return std::unexpected(std::move(result).error());
    map->emplace(client_type, result->m_child_id);
    VIZ_LOG_DEBUG("process launch result: {}", result->debug_text(true));
    co_return result;
}

vizuzaror_base::BoxFuture<CrateResult<void>> ServiceProcessManager::default_drop_closure(
    std::shared_ptr<ServiceProcessManager> manager, std::int32_t client_type) {
    return vizuzaror_base::box_future(remove_entry(std::move(manager), client_type));
}

}  // namespace vudo_service_manager
