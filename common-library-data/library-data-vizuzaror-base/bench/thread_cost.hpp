#pragma once
// What one benchmark thread cost and what it got, for figures taken on a shared machine, where
// eight threads rarely get eight cores: the thread's own CPU time per item and the share of the
// wall time it ran on a core (eight threads times on_core is the number of cores they had).

#include <benchmark/benchmark.h>

#include <ctime>

namespace bench_support {

class ThreadCost {
  public:
    ThreadCost()
        : cpu_start_(seconds_of(CLOCK_THREAD_CPUTIME_ID)),
          wall_start_(seconds_of(CLOCK_MONOTONIC)) {}

    // Adds cpu_ns_per_item and on_core, each averaged over the threads, to the state's counters.
    void report(benchmark::State& state) const {
        const double cpu = seconds_of(CLOCK_THREAD_CPUTIME_ID) - cpu_start_;
        const double wall = seconds_of(CLOCK_MONOTONIC) - wall_start_;
        const double items = static_cast<double>(state.iterations());
        state.counters["cpu_ns_per_item"] =
            benchmark::Counter(items > 0 ? cpu * 1e9 / items : 0, benchmark::Counter::kAvgThreads);
        state.counters["on_core"] =
            benchmark::Counter(wall > 0 ? cpu / wall : 0, benchmark::Counter::kAvgThreads);
    }

  private:
    static double seconds_of(clockid_t clock) {
        timespec now{};
        ::clock_gettime(clock, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    double cpu_start_;
    double wall_start_;
};

}  // namespace bench_support
