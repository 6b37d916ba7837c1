#pragma once
// A maximum time-out taken from the program input ("--time-sec=<seconds>").

#include <cstdint>

namespace vudo_async_process {

struct MaxTimeOutSecStorage {
    // 4294967295 seconds in microseconds: the time-out when the input gives none.
    static constexpr std::uint64_t kDefaultMicroSec = 4294967295ULL * 1000000ULL;

    std::uint64_t m_time_out_micro_sec = kDefaultMicroSec;

    // The "time-sec" seconds of the program input in microseconds, the largest count for a value
    // too large to count; without a decimal value the error is logged and the default used.
    static MaxTimeOutSecStorage make_default();
};

}  // namespace vudo_async_process
