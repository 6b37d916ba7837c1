#include "vudo_system_info/system_core_wrapper.hpp"

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vudo_system_info {

using vizuzaror_base::BaseString0Method;
using vizuzaror_base::CrateResult;

std::shared_ptr<SystemCoreWrapper> SystemCoreWrapper::once_default_system_core() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<SystemCoreWrapper>(
        [] { return SystemCoreWrapper{}; });
}

vizuzaror_base::Task<CrateResult<std::string>> SystemCoreWrapper::process_exec_name_from_id(
    std::shared_ptr<SystemCoreWrapper> core, std::uint32_t pid) {
    std::optional<ProcessEntry> process;
    {
        auto system = co_await core->m_system->write();
        system->refresh_processes();
        const auto found = system->processes().find(pid);
        if (found != system->processes().end()) process = found->second;
    }
    auto listed = vizuzaror_base::value_unwrap_position(std::move(process));
    if (!listed) {
        co_return std::unexpected(
            VIZ_ERR("process not found, id: " + std::to_string(pid)).err_back(listed.error()));
    }
    auto path = vizuzaror_base::value_unwrap_position(std::move(listed->exe_path));
    if (!path) {
        co_return std::unexpected(
            VIZ_ERR("process executable unreadable, id: " + std::to_string(pid))
                .err_back(path.error()));
    }
    co_return BaseString0Method::s_p_2_last_name(
        BaseString0Method::s_p_1_std_path(vizuzaror_base::utf8_lossy(*path)));
}

}  // namespace vudo_system_info
