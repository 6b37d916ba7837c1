/*
 * Turns the `time-sec` program input into microseconds, keeping the storage's own default and
 * logging an error when no number can be read.
 */
#include "vudo_async_process/max_time_out_sec_storage.hpp"

#include <limits>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace vudo_async_process {

MaxTimeOutSecStorage MaxTimeOutSecStorage::make_default() {
    MaxTimeOutSecStorage storage;
    auto seconds = vizuzaror_base::ProgramInput::filter_from_input_prefix_usize("time-sec");
    if (seconds) {
        constexpr std::uint64_t kMicroPerSec = 1000000;
        // Compares before multiplying, because the product could wrap around: 18446744073709
        // seconds still fit in 64 bits as 18446744073709000000, while 18446744073710 would not and
        // becomes the largest value.
        storage.m_time_out_micro_sec =
            *seconds > std::numeric_limits<std::uint64_t>::max() / kMicroPerSec
                ? std::numeric_limits<std::uint64_t>::max()
                : *seconds * kMicroPerSec;
    } else {
        const auto error = std::move(seconds).error().str_back(
            VIZ_POS_MSG("time out future from console error, using default"));
        VIZ_LOG_ERROR("{}", error.detailed());
    }
    VIZ_LOG_INFO("time-sec set to {}", vizuzaror_base::to_day_hour_min_sec_trim_string_show(
                                           storage.m_time_out_micro_sec));
    return storage;
}

}  // namespace vudo_async_process
