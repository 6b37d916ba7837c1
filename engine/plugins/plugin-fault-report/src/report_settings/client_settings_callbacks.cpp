// The three texts that the report client's start asks for: database directory, release name
// and DSN.

#include <string>
#include <string_view>

#include "crab_base/compiled_info.hpp"
#include "host_select/host_name_select.hpp"
#include "report_settings/crash_hand_off.hpp"
#include "report_settings/report_settings_callbacks.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_config_loader/toml_config_system/toml_config_export/context_shared_element_client_toml_config.hpp"

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vudo_config_loader::ContextSharedElementClientTomlConfig;
using vudo_config_loader::TomlConfigSentryLoader;
using vudo_crash_collection::CrashReportDsnInfoEnum;

std::int32_t answer_text(void* ctx, FaultReportSetTextCallback set_text, std::string_view text) {
    return set_text(ctx, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The DSN of the TOML file's report half.
CrateResult<std::string> toml_configured_dsn() {
    const auto config = ContextSharedElementClientTomlConfig::once_cell_element_arc_default();
    VIZ_LOG_INFO("plugin_g_fault_report_70_2_sentry_dsn_url_path config: {}",
                 config->debug_text(true));
    if (config->m_toml_config_sentry_content)
        return config->m_toml_config_sentry_content->m_sentry.m_config.m_dsn;
    return std::unexpected(
        VIZ_ERR(std::string("plugin_g_fault_report_70_2_sentry_dsn_url_path toml config not found"))
            .str_back(vizuzaror_base::option_empty_text(
                vizuzaror_base::TraitSourcePath<
                    std::optional<TomlConfigSentryLoader>>::struct_name())));
}

CrateResult<std::string> hand_off_dsn() {
    auto hand_off = fault_report::current_crash_hand_off();
    if (!hand_off) return std::unexpected(std::move(hand_off).error());
    if ((*hand_off)->m_source_extra_info.m_default_dsn == CrashReportDsnInfoEnum::TomlConfiguredDsn)
        return toml_configured_dsn();
    return vudo_base::block_on_task(fault_report::HostNameSelect::best_sentry_web_path());
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_fault_report_70_0_sentry_storage_directory_path(
    void* ctx, FaultReportSetTextCallback set_text) {
    constexpr vudo_base::EntryBody entry(
        "plugin_g_fault_report_70_0_sentry_storage_directory_path error: ");
    return entry.guarded([&] {
        if (!set_text) return entry.failed_null("set text callback");
        return answer_text(ctx, set_text,
                           vizuzaror_base::ConstValueDirectory::get_work_root_cached_directory_path(
                               "sentry-storage"));
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_fault_report_70_1_release_name(
    void* ctx, FaultReportSetTextCallback set_text) {
    constexpr vudo_base::EntryBody entry("plugin_g_fault_report_70_1_release_name error: ");
    return entry.guarded([&] {
        if (!set_text) return entry.failed_null("set text callback");
        const std::string release =
            "release." +
            vizuzaror_base::BaseString0Method::s_p_2_last_name(
                vizuzaror_base::ConstValueDirectory::get_current_exec_path()) +
            ":" + crab_base::CompiledInfo::make_default().m_compiled_time_stamp;
        return answer_text(ctx, set_text, release);
    });
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_fault_report_70_2_sentry_dsn_url_path(
    void* ctx, FaultReportSetTextCallback set_text) {
    constexpr vudo_base::EntryBody entry("plugin_g_fault_report_70_2_sentry_dsn_url_path error: ");
    return entry.guarded([&] {
        if (!set_text) return entry.failed_null("set text callback");
        auto dsn = hand_off_dsn();
        if (!dsn) return entry.failed(dsn.error());
        return answer_text(ctx, set_text, *dsn);
    });
}
