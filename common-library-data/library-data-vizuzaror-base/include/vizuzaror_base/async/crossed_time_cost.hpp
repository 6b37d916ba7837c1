#pragma once
// Timing on the process clock: a cost meter that averages the durations of many measured
// operations, and a scope timer that writes how long a named scope took.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"

namespace vizuzaror_base {

class CrossedTimeMicroSecCostOperator;

// Copies share the lock and both totals, so every copy measures into the same average.
class CrossedTimeMicroSecCost {
  public:
    CrossedTimeMicroSecCost();

    // One measurement, from now until the operator is released.
    CrossedTimeMicroSecCostOperator create_operator() const;
    // ceil(total / count) of every measurement so far; 0 before the first one. Blocks the
    // calling thread until the meter's lock is granted.
    MicroSecU128 block_average_cost_micro_sec() const;

  private:
    friend class CrossedTimeMicroSecCostOperator;
    // Makes each measurement's two additions and each reading of the average exclusive.
    std::shared_ptr<AsyncRwLock<std::tuple<>>> m_lock;
    std::shared_ptr<std::atomic<std::uint64_t>> m_total_micro_sec;
    std::shared_ptr<std::atomic<std::uint64_t>> m_count;
};

// A measurement in progress; it adds its duration to the meter once, when it is released.
class CrossedTimeMicroSecCostOperator {
  public:
    CrossedTimeMicroSecCostOperator(CrossedTimeMicroSecCostOperator&& other) noexcept;
    CrossedTimeMicroSecCostOperator& operator=(CrossedTimeMicroSecCostOperator&&) = delete;
    ~CrossedTimeMicroSecCostOperator();

  private:
    friend class CrossedTimeMicroSecCost;
    explicit CrossedTimeMicroSecCostOperator(const CrossedTimeMicroSecCost& meter);
    CrossedTimeMicroSecCost m_meter;
    std::uint64_t m_start_micro_sec;
    bool m_armed = true;
};

// Writes "scope: <name>, cost: <duration>" to the log file and standard output when released,
// whatever the log level.
class CrossedTimeMicroSecScoped {
  public:
    static CrossedTimeMicroSecScoped from_scope_name(std::string name);
    CrossedTimeMicroSecScoped(CrossedTimeMicroSecScoped&& other) noexcept;
    CrossedTimeMicroSecScoped& operator=(CrossedTimeMicroSecScoped&&) = delete;
    ~CrossedTimeMicroSecScoped();

    // The time since the start as the trimmed duration text ("1.500 sec(s)").
    std::string elapsed() const;

  private:
    CrossedTimeMicroSecScoped(MicroSecU128 start, std::string name)
        : m_start_micro_sec(start), m_scope_name(std::move(name)) {}
    MicroSecU128 m_start_micro_sec;
    std::string m_scope_name;
    bool m_armed = true;
};

}  // namespace vizuzaror_base
