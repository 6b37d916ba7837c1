#include <fmt/format.h>
#include <unistd.h>

#include "runtime_log.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/framework_profile.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"

namespace vizuzaror_future_running {

namespace {

// The earlier revision's runtime size.
constexpr std::size_t kEarlierWorkerCount = 14;

// The system error's detailed multi-line description.
std::string describe(const std::error_code& error) {
    return fmt::format("Os {{\n    code: {},\n    message: \"{}\",\n}}", error.value(),
                       error.message());
}

}  // namespace

std::size_t base_run_time_worker_count() {
    return vizuzaror_base::FrameworkProfileChoice::earlier() ? kEarlierWorkerCount
                                                             : Runtime::kWorkerCount;
}

ArcNative10RunTime init_base_run_time_10() {
    const std::size_t workers = base_run_time_worker_count();
    auto built = Runtime::build(vizuzaror_base::CrossedTimeString::random_string(), workers);
    ArcNative10RunTime::Value value =
        built ? ArcNative10RunTime::Value(*built)
              : ArcNative10RunTime::Value(
                    std::unexpected(VIZ_ERR("Runtime build error: " + describe(built.error()))));
    // A record of this library's logger, which it installs when it is not yet there.
    vizuzaror_base::BaseLogBuilder::log_text_record(
        vizuzaror_base::LogLevel::Info, detail::kBaseRunTimeTarget, __FILE__, __LINE__,
        fmt::format("run time build on process: {}, creating thread id: {}, success: {}, count: {}",
                    ::getpid(), ::gettid(), built.has_value(), workers));
    return ArcNative10RunTime(std::move(value));
}

ArcNative10RunTime ref_base_run_time_native_10() {
    // Never destroyed: workers may still use the runtime while the process ends.
    static const ArcNative10RunTime* const cell = new ArcNative10RunTime(init_base_run_time_10());
    return *cell;
}

}  // namespace vizuzaror_future_running
