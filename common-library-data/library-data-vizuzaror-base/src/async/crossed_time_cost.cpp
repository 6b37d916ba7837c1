#include "vizuzaror_base/async/crossed_time_cost.hpp"

#include <cmath>

#include "vizuzaror_base/async/trait_read_lock_async.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace vizuzaror_base {

namespace {

MicroSecU128 saturating_micro_sec(double value) {
    constexpr MicroSecU128 kMax = ~MicroSecU128(0);
    if (!(value > 0)) return 0;
    if (value >= static_cast<double>(kMax)) return kMax;
    return static_cast<MicroSecU128>(value);
}

}  // namespace

CrossedTimeMicroSecCost::CrossedTimeMicroSecCost()
    : m_lock(std::make_shared<AsyncRwLock<std::tuple<>>>()),
      m_total_micro_sec(std::make_shared<std::atomic<std::uint64_t>>(0)),
      m_count(std::make_shared<std::atomic<std::uint64_t>>(0)) {}

CrossedTimeMicroSecCostOperator CrossedTimeMicroSecCost::create_operator() const {
    return CrossedTimeMicroSecCostOperator(*this);
}

MicroSecU128 CrossedTimeMicroSecCost::block_average_cost_micro_sec() const {
    const auto guard = TraitReadLockAsync::block_trait_write(*m_lock);
    const std::uint64_t count = m_count->load();
    const double divisor = count == 0 ? 1.0 : static_cast<double>(count);
    return saturating_micro_sec(
        std::ceil(static_cast<double>(m_total_micro_sec->load()) / divisor));
}

CrossedTimeMicroSecCostOperator::CrossedTimeMicroSecCostOperator(
    const CrossedTimeMicroSecCost& meter)
    : m_meter(meter), m_start_micro_sec(elapsed_micros()) {}

CrossedTimeMicroSecCostOperator::CrossedTimeMicroSecCostOperator(
    CrossedTimeMicroSecCostOperator&& other) noexcept
    : m_meter(other.m_meter), m_start_micro_sec(other.m_start_micro_sec) {
    other.m_armed = false;
}

CrossedTimeMicroSecCostOperator::~CrossedTimeMicroSecCostOperator() {
    if (!m_armed) return;
    // The end is read before the lock, so that waiting for the lock is not measured.
    const std::uint64_t end = elapsed_micros();
    const auto guard = TraitReadLockAsync::block_trait_write(*m_meter.m_lock);
    m_meter.m_total_micro_sec->fetch_add(end - m_start_micro_sec);
    m_meter.m_count->fetch_add(1);
}

CrossedTimeMicroSecScoped CrossedTimeMicroSecScoped::from_scope_name(std::string name) {
    return CrossedTimeMicroSecScoped(CrossedTimeString::elapsed_micro_sec(), std::move(name));
}

CrossedTimeMicroSecScoped::CrossedTimeMicroSecScoped(CrossedTimeMicroSecScoped&& other) noexcept
    : m_start_micro_sec(other.m_start_micro_sec), m_scope_name(std::move(other.m_scope_name)) {
    other.m_armed = false;
}

std::string CrossedTimeMicroSecScoped::elapsed() const {
    const MicroSecU128 now = CrossedTimeString::elapsed_micro_sec();
    return to_day_hour_min_sec_trim_string_show(now > m_start_micro_sec ? now - m_start_micro_sec
                                                                        : MicroSecU128(0));
}

CrossedTimeMicroSecScoped::~CrossedTimeMicroSecScoped() {
    if (!m_armed) return;
    BaseLogBuilder::log_message_both_file_console("scope: " + m_scope_name +
                                                  ", cost: " + elapsed());
}

}  // namespace vizuzaror_base
