// The tags of a report event, one key-value call each, in a fixed order: what the hand-off
// reports, the build facts, the hand-off's extra versions, the TOML file's tags and the
// "sentry-key"/"sentry-value" argument pairs. A tag set later under the same key replaces the
// earlier one on the report client's scope.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "crab_base/compiled_info.hpp"
#include "crab_base/const_value_enum_arch_os_env.hpp"
#include "proto_google_orrin/business/auto_proto_build_info.msg.hpp"
#include "report_settings/crash_hand_off.hpp"
#include "report_settings/report_settings_callbacks.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_config_loader/toml_config_system/toml_config_export/context_shared_element_client_toml_config.hpp"

namespace {

using vizuzaror_base::BaseString0Method;

// Hands tags to the callback until one is refused.
class TagWalk {
  public:
    TagWalk(void* ctx, FaultReportKeyValueCallback append) : ctx_(ctx), append_(append) {}

    // Whether the walk goes on: false once the callback answered non-zero.
    bool add(std::string_view key, std::string_view value) {
        const std::int32_t answer =
            append_(ctx_, reinterpret_cast<const std::uint8_t*>(key.data()), key.size(),
                    reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
        if (answer != 0) refused_ = answer;
        return answer == 0;
    }
    std::int32_t result() const { return refused_.value_or(0); }

  private:
    void* ctx_;
    FaultReportKeyValueCallback append_;
    std::optional<std::int32_t> refused_;
};

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_g_fault_report_70_3_append_event_key_value(
    void* ctx, FaultReportKeyValueCallback append) {
    constexpr vudo_base::EntryBody entry(
        "plugin_g_fault_report_70_3_append_event_key_value error: ");
    return entry.guarded([&] {
        if (!append) return entry.failed_null("key value callback");
        TagWalk walk(ctx, append);

        auto hand_off = fault_report::current_crash_hand_off();
        if (!hand_off) return entry.failed(hand_off.error());
        const auto& what = (*hand_off)->m_sentry_context_info;
        if (const auto* crash = what.crash_content()) {
            auto dump = crash->pick_dump_file_disk_path();
            if (!dump) return entry.failed(dump.error());
            if (!walk.add("z_crash_file_name", BaseString0Method::s_p_2_last_name(*dump)))
                return walk.result();
        } else if (const auto* log = what.log_directory()) {
            if (!walk.add("z_log_directory_name",
                          BaseString0Method::s_p_2_last_name(log->m_target_log_directory_path)))
                return walk.result();
        }

        if (!walk.add("z_compiled_time",
                      crab_base::CompiledInfo::make_default().m_compiled_time_stamp))
            return walk.result();
        if (!walk.add("z_symbol_version",
                      BaseString0Method::s_p_2_valid_file_name(
                          ::vudo_google_proto::business::auto_proto_build_info::AutoProtoBuildInfo{}
                              .symbol_time_stamp)))
            return walk.result();
        const auto target = crab_base::ConstValueEnumArchOsEnv::get_compiled_target_enum();
        if (!target) return entry.failed(target.error());
        if (!walk.add("z_compiled_target", target->to_target_string())) return walk.result();
        if (!walk.add("z_library_name",
                      BaseString0Method::s_p_2_last_name(
                          vizuzaror_base::ConstValueDirectory::get_current_library_or_exec_path())))
            return walk.result();

        auto again = fault_report::current_crash_hand_off();
        if (!again) return entry.failed(again.error());
        const auto& extra = (*again)->m_source_extra_info;
        if (!walk.add("z_default_dsn", BaseString0Method::s_p_0_drop_white(
                                           vudo_crash_collection::dsn_name(extra.m_default_dsn))))
            return walk.result();
        for (const auto& [key, value] : extra.m_extra_combined_version_info)
            if (!walk.add("z_extra_" + key, value)) return walk.result();

        const auto config = vudo_config_loader::ContextSharedElementClientTomlConfig::
            once_cell_element_arc_default();
        VIZ_LOG_INFO("{}", config->debug_text(true));
        if (config->m_toml_config_sentry_content)
            for (const auto& [key, value] : config->m_toml_config_sentry_content->m_sentry.m_tag)
                if (!walk.add(key, value.tag_text())) return walk.result();

        const auto keys =
            vizuzaror_base::ProgramInput::filter_from_input_prefix_vector("sentry-key");
        const auto values =
            vizuzaror_base::ProgramInput::filter_from_input_prefix_vector("sentry-value");
        for (std::size_t i = 0; i < std::min(keys.size(), values.size()); ++i)
            if (!walk.add(keys[i], values[i])) return walk.result();
        return walk.result();
    });
}
