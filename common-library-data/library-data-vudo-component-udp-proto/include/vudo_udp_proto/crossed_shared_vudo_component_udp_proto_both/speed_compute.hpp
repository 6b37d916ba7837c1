#pragma once
// The average speed of a download so far: the time since its start and the bytes finished.

#include <cstdint>
#include <string>

#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace vudo_udp_proto {

struct SpeedCompute {
    vizuzaror_base::MicroSecU128 m_duration_micro_sec = 0;
    double m_finished_byte_size = 0;

    // The process clock now minus `start_micro_sec`, and the bytes.
    static SpeedCompute compute_current_speed(std::uint64_t finished_byte_size,
                                              vizuzaror_base::MicroSecU128 start_micro_sec);
    // "speed [5.000 MB(s)]/s, duration 10.000 sec(s), finished size: 50.000 MB(s)"; a duration
    // of 0 divides as 1 microsecond.
    std::string debug_string() const;
};

}  // namespace vudo_udp_proto
