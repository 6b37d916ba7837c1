#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/speed_compute.hpp"

#include "vizuzaror_base/values/number_display.hpp"

namespace vudo_udp_proto {

SpeedCompute SpeedCompute::compute_current_speed(std::uint64_t finished_byte_size,
                                                 vizuzaror_base::MicroSecU128 start_micro_sec) {
    return SpeedCompute{vizuzaror_base::CrossedTimeString::elapsed_micro_sec() - start_micro_sec,
                        static_cast<double>(finished_byte_size)};
}

std::string SpeedCompute::debug_string() const {
    const double seconds =
        static_cast<double>(m_duration_micro_sec == 0 ? 1 : m_duration_micro_sec) / 1'000'000.0;
    return "speed [" +
           vizuzaror_base::to_giga_meta_byte_trim_string(m_finished_byte_size / seconds) +
           "]/s, duration " +
           vizuzaror_base::to_day_hour_min_sec_trim_string_show(m_duration_micro_sec) +
           ", finished size: " +
           vizuzaror_base::to_giga_meta_byte_trim_string(m_finished_byte_size);
}

}  // namespace vudo_udp_proto
