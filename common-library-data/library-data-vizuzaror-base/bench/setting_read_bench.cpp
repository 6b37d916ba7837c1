// Reads of a resolved setting from one and from eight threads, beside the registry lookup that a
// read cost before its cell kept the element. Run by hand (not by ctest):
//   vizuzaror_base_setting_bench [--benchmark_filter=...]
// With reads that take no lock, eight threads read about eight times as often as one.
#include <benchmark/benchmark.h>

#include "vizuzaror_base/context_log_settings.hpp"
#include "vizuzaror_base/global_ref_sync.hpp"

namespace {

using namespace vizuzaror_base;

void BM_SettingRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default().get());
    state.SetItemsProcessed(state.iterations());
}

void BM_RegistryLookup(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GlobalRefSync::lookup_ref_sync<ContextSharedElementLogDirectorySuffix>()->get());
    state.SetItemsProcessed(state.iterations());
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
