// How long a crash keeps the process before its second reporter starts, with 150 threads
// running, beside the bare start of the same reporter program by fork and exec (the least that
// starting a reporter costs). Run by hand (not by ctest):
//   vudo_crash_collection_bench [--benchmark_filter=...]
// Times are taken on the monotonic clock, which every process shares: the crashing thread notes
// it just before the crash, each reporter first thing when it starts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kFixture = CRASH_FIXTURE_PATH;
constexpr int kThreads = 150;

long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000L + now.tv_nsec;
}

struct BenchDir {
    std::filesystem::path path;
    BenchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crash-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~BenchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::vector<long> times_in(const std::filesystem::path& file) {
    std::vector<long> times;
    std::ifstream in(file);
    for (long t; in >> t;) times.push_back(t);
    return times;
}

std::vector<char*> argv_of(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs the program with its output thrown away and waits for it.
void run_quietly(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto argv = argv_of(args);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

void BM_CrashToSecondReporterStarted(benchmark::State& state) {
    for (auto _ : state) {
        BenchDir dir;
        const std::string out = dir.path.string();
        run_quietly({kFixture, "--fixture-mode=many-threads",
                     "--fixture-threads=" + std::to_string(kThreads), "--fixture-out=" + out,
                     "--rooting-directory=" + out, "--log-directory-suffix=bench",
                     "--log-level=info", "--console-log=0"});
        const auto crashed = times_in(dir.path / "crash-at.txt");
        const auto started = times_in(dir.path / "reporter-starts.txt");
        if (crashed.empty() || started.size() < 2) {
            state.SkipWithError("the crash did not start two reporters");
            break;
        }
        state.SetIterationTime(static_cast<double>(started[1] - crashed[0]) / 1e9);
    }
}
BENCHMARK(BM_CrashToSecondReporterStarted)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareForkExecOfTheReporter(benchmark::State& state) {
    for (auto _ : state) {
        BenchDir dir;
        std::vector<std::string> args = {kFixture, "--crash-passer=00",
                                         "--fixture-out=" + dir.path.string()};
        auto argv = argv_of(args);
        const long before = monotonic_ns();
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        waitpid(pid, nullptr, 0);
        const auto started = times_in(dir.path / "reporter-starts.txt");
        if (started.empty()) {
            state.SkipWithError("the reporter did not start");
            break;
        }
        state.SetIterationTime(static_cast<double>(started[0] - before) / 1e9);
    }
}
BENCHMARK(BM_BareForkExecOfTheReporter)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
