/*
 * Lists the files of a directory twice, first asynchronously on the runtime and then
 * synchronously, and logs the count and the average cost of each run. Both runs use the same
 * filter, so their counts can be compared by eye; the sets themselves are not checked against each
 * other. A failed listing returns its error before its log line is written.
 */
#include "vizuzaror_future_running/file_directory_test.hpp"

#include "task_log.hpp"
#include "vizuzaror_base/async/crossed_time_cost.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/number_display.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vizuzaror_future_running/trait_file_async_operator.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::CrateResult;

namespace {

constexpr std::string_view kFileDirectoryTestTarget =
    "crate_vizuzaror_component_future_running::common::crossed_shared_vizuzaror_component_future_"
    "running::system_run_time_native::file_directory_test";

// Keeps a path whose last component is empty or does not begin with ".".
bool visible(const std::string& path) {
    // The test looks at the last component alone: "/a/.git" is dropped, while "/a/.git/config"
    // passes because its name is "config".
    const std::string name = vizuzaror_base::BaseString0Method::s_p_2_last_name(path);
    return name.empty() || name.front() != '.';
}

std::string counted(std::size_t count, const vizuzaror_base::CrossedTimeMicroSecCost& meter) {
    return std::to_string(count) + ", " +
           vizuzaror_base::to_day_hour_min_sec_trim_string_show(
               meter.block_average_cost_micro_sec());
}

}  // namespace

CrateResult<void> FileDirectoryTest::list_file() {
    auto home = vizuzaror_base::ConstValuePath::user_directory();
    if (!home) return std::unexpected(std::move(home.error()));
    return list_file_in(vizuzaror_base::BaseString0Method::s_p_1_push_path(
        *home, "shared-file-system/git-project/open-source"));
}

CrateResult<void> FileDirectoryTest::list_file_in(const std::string& directory) {
    const vizuzaror_base::CrossedTimeMicroSecCost async_meter;
    CrateResult<std::set<std::string>> listed;
    {
        // The block limits the operator's life to the listing, so the error check and the logging
        // fall outside it.
        const auto measuring = async_meter.create_operator();
        // Blocks the calling thread until the listing has finished on the runtime.
        listed =
            ConstRunTimeNative::block_on_future<std::set<std::string>>(vizuzaror_base::box_future(
                TraitFileAsyncOperator::sorted_file_async_set(directory, visible)));
    }
    if (!listed) return std::unexpected(std::move(listed.error()));
    detail::task_log(detail::LogLevel::Info, kFileDirectoryTestTarget,
                     "async: " + counted(listed->size(), async_meter));

    // A meter of its own keeps the asynchronous cost out of this average.
    const vizuzaror_base::CrossedTimeMicroSecCost sync_meter;
    {
        const auto measuring = sync_meter.create_operator();
        // Overwrites the first set, whose size has been logged by now. The system may already have
        // cached directory data from the first run, which matters when the two costs are compared.
        listed = vizuzaror_base::FileOperatorNative::sorted_file_sync_set(
            directory, vizuzaror_base::PathKeepPredicate(visible));
    }
    if (!listed) return std::unexpected(std::move(listed.error()));
    detail::task_log(detail::LogLevel::Info, kFileDirectoryTestTarget,
                     "sync: " + counted(listed->size(), sync_meter));
    return {};
}

}  // namespace vizuzaror_future_running
