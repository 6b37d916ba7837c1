// The final wait of every role.

#include "engine_host_exports.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"

extern "C" std::int32_t binary_g_engine_host_90_pending_wait_on() {
    auto waited = vizuzaror_future_running::ConstRunTime10::only_wait_on_10();
    if (waited) return 0;
    VIZ_LOG_ERROR("{}", waited.error().detailed());
    return -1;
}
