// A live-engine launch through the table, up to its recorded entry, beside a bare posix_spawn of
// the same command line, in turn. The child is this program, which leaves at once when it sees
// its category argument; its exit and the freed entry are waited for outside the measured time.
// Run by hand (not by ctest), with records to the log file only:
//   vudo_service_manager_launch_bench --console-log=0 --rooting-directory=$(mktemp -d)
// The medians of the two and their ratio are printed last.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vudo_service_manager/service_process_manager.hpp"

extern char** environ;

namespace {

using vudo_service_manager::ServiceProcessManager;

constexpr std::int32_t kLiveEngine = 0;

// The command line that the table gives a live engine.
std::vector<std::string> live_engine_command_line() {
    auto launcher = vudo_async_process::ProcessLauncher::make_default()
                        .watching_self_process()
                        .capture_std_out_err()
                        .extra_arg("--process-category=WebClientVidozTencentVolcanoFaceEngineLive");
    launcher.m_process_child_meta.change_command(launcher.m_command);
    std::vector<std::string> line = {launcher.m_command.program()};
    for (const std::string& argument : launcher.m_command.arguments()) line.push_back(argument);
    return line;
}

void wait_until_free(const std::shared_ptr<ServiceProcessManager>& manager) {
    for (;;) {
        {
            auto map = manager->m_category_process_map->try_write();
            if (map && (*map)->empty()) return;
        }
        std::this_thread::yield();
    }
}

using Clock = std::chrono::steady_clock;

// One launch through the table up to its recorded entry, then one bare posix_spawn of the same
// command line, in turn, so that both meet the same load; each child's end is waited for outside
// the measured time. The counters are the mean microseconds of each per pair.
void BM_LaunchBesideBarePosixSpawn(benchmark::State& state) {
    const auto manager = ServiceProcessManager::once_cell_default_manager();
    const std::vector<std::string> line = live_engine_command_line();
    std::vector<char*> argv;
    for (const std::string& argument : line) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::chrono::nanoseconds launch_time{0};
    std::chrono::nanoseconds bare_time{0};
    for (auto _ : state) {
        const auto launch_start = Clock::now();
        auto launched = vizuzaror_base::park_on_future(
            ServiceProcessManager::launch_category_process(manager, kLiveEngine, {}));
        launch_time += Clock::now() - launch_start;
        if (!launched) {
            state.SkipWithError(launched.error().compact().c_str());
            break;
        }
        (void)vizuzaror_base::park_on_future(std::move(launched->m_child_exit_code_receiver));
        wait_until_free(manager);

        pid_t pid = -1;
        const auto bare_start = Clock::now();
        const int spawned = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        bare_time += Clock::now() - bare_start;
        if (spawned != 0) {
            state.SkipWithError("posix_spawn failed");
            break;
        }
        ::waitpid(pid, nullptr, 0);
    }
    const auto micros = [](std::chrono::nanoseconds total) {
        return std::chrono::duration<double, std::micro>(total).count();
    };
    state.counters["launch_us"] =
        benchmark::Counter(micros(launch_time), benchmark::Counter::kAvgIterations);
    state.counters["bare_us"] =
        benchmark::Counter(micros(bare_time), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_LaunchBesideBarePosixSpawn)->Iterations(200)->Repetitions(9)->ReportAggregatesOnly();

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            launch_ = run.counters.at("launch_us");
            bare_ = run.counters.at("bare_us");
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double launch() const { return launch_; }
    double bare() const { return bare_; }

  private:
    double launch_ = 0;
    double bare_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--process-category=")) ::_exit(0);
    if (!vizuzaror_base::ProgramInput::filter_from_input_prefix("rooting-directory")) {
        std::fprintf(stderr, "usage: %s --console-log=0 --rooting-directory=<scratch directory>\n",
                     argv[0]);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.bare() > 0)
        std::printf(
            "launch %.1f us, bare posix_spawn %.1f us (medians): %.2fx (goal at most 1.5x)\n",
            reporter.launch(), reporter.bare(), reporter.launch() / reporter.bare());
    benchmark::Shutdown();
    std::fflush(nullptr);
    ::_exit(0);
}
