#include "report_generator/external_process_receiver.hpp"

#include "report_generator/sentry_generator.hpp"
#include "vizuzaror_base/async/crossed_time_cost.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"

namespace fault_report {

vizuzaror_base::CrateResult<void>
ExternalProcessReceiver::external_process_input_context_or_from_global() {
    const auto scope =
        vizuzaror_base::CrossedTimeMicroSecScoped::from_scope_name("report_event_from_global_var");
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        vizuzaror_future_running::TaskOptimization::spawn_and_wait(
            SentryGenerator::report_event_from_global_var()));
}

}  // namespace fault_report
