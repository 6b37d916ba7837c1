// Reads of a resolved setting from one and from eight threads, beside the registry lookup that a
// read cost before its cell kept the element. Run by hand (not by ctest), from the release build,
// when the machine is least loaded:
//   vizuzaror_base_setting_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// items_per_second is the wall-clock rate of all threads together. On a shared machine eight
// threads rarely get eight cores, so each thread also reports what it cost and what it got
// (thread_cost.hpp): cpu_ns_per_item, its own CPU time per read (equal on one and on eight threads
// when nothing is contended), and on_core. Reads that take no lock scale with the cores given.
#include <benchmark/benchmark.h>

#include "thread_cost.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"

namespace {

using namespace vizuzaror_base;

// Runs `read` once per iteration; reports the rate and the thread's cost.
template <class Read>
void measure_reads(benchmark::State& state, Read read) {
    const bench_support::ThreadCost cost;
    for (auto _ : state) read();
    state.SetItemsProcessed(state.iterations());
    cost.report(state);
}

void BM_SettingRead(benchmark::State& state) {
    measure_reads(state, [] {
        benchmark::DoNotOptimize(
            ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default().get());
    });
}

void BM_RegistryLookup(benchmark::State& state) {
    measure_reads(state, [] {
        benchmark::DoNotOptimize(
            GlobalRefSync::lookup_ref_sync<ContextSharedElementLogDirectorySuffix>()->get());
    });
}

BENCHMARK(BM_SettingRead)->UseRealTime()->Threads(1)->Threads(8);
BENCHMARK(BM_RegistryLookup)->UseRealTime()->Threads(1)->Threads(8);

}  // namespace

int main(int argc, char** argv) {
    (void)ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
