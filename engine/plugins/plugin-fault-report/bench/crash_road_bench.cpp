// The crash road's time, from the crash instruction to the crash-report service's first
// request, beside the same reporter started by hand on the same hand-off. Run by hand (not by
// ctest):
//   fault_report_crash_road_bench [--benchmark_repetitions=...]
// Each run stages engine-host with the fixture plug-ins and the real report plug-in and starts a
// service double on 127.0.0.1 that both DSN kinds name (the built-in DSN setting and the client
// TOML file). The crash is a fixture's trap in engine-host with busy threads running; its reporters
// are the built-in destination's (whose host choice probes the double, its first request) and then
// the configured one's. By hand, engine-host is started with the built-in hand-off of that crash's
// dump. Times are on the monotonic clock, which every process shares: the fixture notes it just
// before its trap, the double when a request comes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "report_service_double.hpp"
#include "vudo_crash_collection/crash_passer.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using report_service_double::ReportServiceDouble;

constexpr int kBusyThreads = 48;
const std::string kKey = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
const char* const kFixtures[] = {
    "plugin-command-hub",   "plugin-window-pump",    "plugin-trtc-adapter", "plugin-vidoz-adapter",
    "plugin-frame-store",   "plugin-service-keeper", "plugin-quic-fetch",   "plugin-sole-launch",
    "plugin-native-canvas", "plugin-screen-probe",   "plugin-motion-rig",   "plugin-face-mood",
    "plugin-face-kit-u",    "plugin-face-kit-b",     "plugin-face-kit-te",  "plugin-face-kit-to"};

std::string library_file(const std::string& library) {
    return "lib" + library + "-" + VIRAV_TARGET_TRIPLE + VIRAV_SHARED_SUFFIX;
}

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// engine-host beside the fixtures and the real report plug-in, a service double and the client
// TOML file naming it; removed afterwards.
struct RoadStage {
    fs::path dir;
    std::unique_ptr<ReportServiceDouble> service;
    std::string toml;

    RoadStage() {
        std::string pattern = (fs::temp_directory_path() / "crash-road-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        fs::create_hard_link(ENGINE_HOST_PROGRAM, dir / "engine-host");
        for (const char* library : kFixtures)
            fs::create_symlink(fs::path(ENGINE_HOST_FIXTURE_DIR) / library_file(library),
                               dir / library_file(library));
        fs::create_symlink(FAULT_REPORT_PLUGIN, dir / library_file("plugin-fault-report"));
        service = std::make_unique<ReportServiceDouble>((dir / "service").string(), "127.0.0.1");
        toml = (dir / "client.toml").string();
        std::ofstream(toml) << "[m_sentry.m_tag]\n[m_sentry.m_config]\nm_dsn = \""
                            << service->dsn(kKey) << "\"\n";
    }
    ~RoadStage() {
        service.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::vector<std::string> arguments() const {
        return {(dir / "engine-host").string(),
                "--rooting-directory=" + (dir / "root").string(),
                "--log-directory-suffix=bench",
                "--console-log=0",
                "--log-level=info",
                "--toml-config-path=" + toml,
                "--built-in-dsn=" + service->dsn(kKey)};
    }
    fs::path log_directory() const {
        return dir / "root" / "shared-file-system" / "virav-data-root" / "log" / "bench";
    }

    // Runs engine-host with its output thrown away and waits for it; the time it was started.
    double run(std::vector<std::string> extra, const std::string& plan) const {
        std::vector<std::string> args = arguments();
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("VIRAV_FIXTURE_CALL_LOG=" + (dir / "calls.txt").string());
        env.push_back("VIRAV_FIXTURE_PLAN=" + plan);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const double started = monotonic_seconds();
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
            waitpid(pid, nullptr, 0);
        posix_spawn_file_actions_destroy(&actions);
        return started;
    }

    // The monotonic seconds of the fixture's trap, or 0.
    double trap_time() const {
        std::ifstream in(dir / "calls.txt");
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find(" trap-at ");
            if (at != std::string::npos) return std::stod(line.substr(at + 9)) / 1e9;
        }
        return 0;
    }

    // The first and last requests' monotonic seconds once `count` have come (or what came).
    std::pair<double, double> request_times(std::size_t count) const {
        const auto requests = service->wait_requests(count, std::chrono::seconds(30));
        if (requests.empty()) return {0, 0};
        return {requests.front().received_at, requests.back().received_at};
    }

    fs::path dump() const {
        for (const auto& entry : fs::directory_iterator(log_directory()))
            if (entry.path().extension() == ".dmp") return entry.path();
        return {};
    }
};

// The requests of one report: the probe (HEAD), the event and the session.
constexpr std::size_t kReportRequests = 3;

void BM_CrashToFirstRequest(benchmark::State& state) {
    double road_total = 0;
    for (auto _ : state) {
        const RoadStage stage;
        stage.run({"--feature-flag=LiveServiceMustCrash"},
                  "command_hub_10_7_must_crash=trap:" + std::to_string(kBusyThreads));
        // The built-in destination's report and the configured one's (no probe).
        const auto [first, last] = stage.request_times(2 * kReportRequests - 1);
        const double trap = stage.trap_time();
        if (trap == 0 || first == 0) {
            state.SkipWithError("no trap time or no request");
            return;
        }
        state.SetIterationTime(first - trap);
        road_total += last - trap;
    }
    state.counters["road_ms"] =
        benchmark::Counter(1000 * road_total / static_cast<double>(state.iterations()));
}

void BM_ReporterByHandToFirstRequest(benchmark::State& state) {
    for (auto _ : state) {
        const RoadStage stage;
        // A crash leaves its dump; the reporter started by hand gets the hand-off of it.
        stage.run({"--feature-flag=LiveServiceMustCrash"},
                  "command_hub_10_7_must_crash=trap:" + std::to_string(kBusyThreads));
        (void)stage.request_times(2 * kReportRequests - 1);
        const ReportServiceDouble& crashed_service = *stage.service;
        const std::size_t before = crashed_service.requests().size();
        using namespace vudo_crash_collection;
        ExternCrashStructMacos crash;
        crash.task = 1;
        crash.thread = 1;
        CrashPasserWrapper record{
            PasserExtraInfoEnum::from_crash_info(stage.dump().string(), crash),
            CrashPasserExtraInfo::from_dsn(CrashReportDsnInfoEnum::BuiltInDefaultDsn,
                                           CrashVersionInfo{},
                                           NativeBuildTargetInfo::from_compiled_build_info())};
        const auto value = ContextSharedElementCrashPasserStruct::from_record(std::move(record))
                               .to_custom_argument_value_string();
        const double started = stage.run({"--crash-passer=" + value.value_or("")}, "");
        const auto requests =
            crashed_service.wait_requests(before + kReportRequests, std::chrono::seconds(30));
        if (requests.size() <= before) {
            state.SkipWithError("no request of the reporter");
            return;
        }
        state.SetIterationTime(requests[before].received_at - started);
    }
}

BENCHMARK(BM_CrashToFirstRequest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReporterByHandToFirstRequest)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
