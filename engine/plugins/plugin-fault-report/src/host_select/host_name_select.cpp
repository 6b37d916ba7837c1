#include "host_select/host_name_select.hpp"

#include "host_select/host_select_settings.hpp"

namespace fault_report {

std::set<std::string> HostNameSelect::default_host() {
    return ContextSharedElementBuiltInDsn::once_cell_built_in_dsn()->m_dsn_set;
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<std::string>>
HostNameSelect::best_sentry_web_path() {
    co_return std::unexpected(VIZ_ERR(std::string(
        "the host choice of the built-in DSNs is not available: no HTTP client in this build")));
}

}  // namespace fault_report
