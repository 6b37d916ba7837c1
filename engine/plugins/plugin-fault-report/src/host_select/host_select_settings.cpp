#include "host_select/host_select_settings.hpp"

#include <charconv>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/url_userinfo_redaction.hpp"

namespace fault_report {

namespace {

// The crash-report service's public key and its two hosts.
constexpr std::string_view kDeploymentKey = "6f3a9c1e47b24d8e9a05c7d31b8e2f64";
constexpr std::string_view kDeploymentHosts[] = {"report-a.virav-crash.net",
                                                 "report-b.virav-crash.net"};
constexpr std::string_view kProject = "41";

std::optional<std::uint64_t> positive_count(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

ContextSharedElementBuiltInDsn resolve_built_in_dsn() {
    ContextSharedElementBuiltInDsn element;
    for (const auto& value : vizuzaror_base::ProgramInput::filter_from_input_prefix_vector(
             ContextSharedElementBuiltInDsn::kConsoleKey)) {
        const std::string dsn(vizuzaror_base::trim_white_space(value));
        if (!dsn.empty()) element.m_dsn_set.insert(dsn);
    }
    vizuzaror_base::CrateError errors;
    if (element.m_dsn_set.empty()) {
        errors = VIZ_ERR("no --" + std::string(ContextSharedElementBuiltInDsn::kConsoleKey) +
                         "= argument, using the deployment's DSNs");
        element = ContextSharedElementBuiltInDsn::deployment_default();
    }
    vizuzaror_base::context_detail::write_report(ContextSharedElementBuiltInDsn::kFullTypeName,
                                                 errors, element.debug_text(true));
    return element;
}

}  // namespace

std::shared_ptr<ContextSharedElementBuiltInDsn>
ContextSharedElementBuiltInDsn::once_cell_built_in_dsn() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<ContextSharedElementBuiltInDsn>(
        resolve_built_in_dsn);
}

ContextSharedElementBuiltInDsn ContextSharedElementBuiltInDsn::deployment_default() {
    ContextSharedElementBuiltInDsn element;
    for (const std::string_view host : kDeploymentHosts)
        element.m_dsn_set.insert("https://" + std::string(kDeploymentKey) + "@" +
                                 std::string(host) + "/" + std::string(kProject));
    return element;
}

std::string ContextSharedElementBuiltInDsn::debug_text(bool pretty) const {
    vizuzaror_base::DebugList list(pretty);
    for (const auto& dsn : m_dsn_set) list.entry(vizuzaror_base::redact_url_userinfo(dsn));
    return vizuzaror_base::DebugStruct("ContextSharedElementBuiltInDsn", pretty)
        .field_raw("m_dsn_set", list.finish())
        .finish();
}

std::optional<ContextSharedElementHostSelectStepMicroSec>
ContextSharedElementHostSelectStepMicroSec::from_argument_value_string(std::string text) {
    const auto value = positive_count(text);
    if (!value) return std::nullopt;
    ContextSharedElementHostSelectStepMicroSec element;
    element.m_value = *value;
    return element;
}

std::optional<ContextSharedElementHostSelectDeadlineMicroSec>
ContextSharedElementHostSelectDeadlineMicroSec::from_argument_value_string(std::string text) {
    const auto value = positive_count(text);
    if (!value) return std::nullopt;
    ContextSharedElementHostSelectDeadlineMicroSec element;
    element.m_value = *value;
    return element;
}

}  // namespace fault_report
