#include "report_settings/crash_hand_off.hpp"

#include "vudo_crash_collection/crash_passer_setting.hpp"

namespace fault_report {

vizuzaror_base::CrateResult<std::shared_ptr<const vudo_crash_collection::CrashPasserWrapper>>
current_crash_hand_off() {
    return vudo_crash_collection::once_cell_crash_passer_setting()
        ->m_sentry_context_file_path_wrapper.object();
}

}  // namespace fault_report
