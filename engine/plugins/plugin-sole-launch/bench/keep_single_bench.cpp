// keep_single over four records of processes that have ended, beside the reading it cannot do
// without: the four record files, and the /proc entries of the four recorded processes and of
// this program's executable. Each iteration writes the four records again (outside the timing),
// and no record is drawn for a hand-over. Run by hand (not by ctest), from the release build, with
// a work root of its own and records written to the log file only:
//   plugin_sole_launch_bench --console-log=0 --rooting-directory=$(mktemp -d)
// all_threads_cpu_us is the CPU time that every thread of the process spent per call, apart from
// the waits for the runtime's workers. The third row is the file work that no keep_single avoids
// (reads, removals, the new record's writing), the fourth every system call that any keep_single
// makes at least. The ratios of the first and the fourth median to the second are printed last.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "sole_launch/single_instance_process_ident_manager.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/texts/json_text.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"

namespace {

using sole_launch::HandOverChance;
using sole_launch::SingleInstanceProcessIdentManager;
using vizuzaror_base::BaseString0Method;
using vizuzaror_base::FileSystem;

constexpr std::string_view kCategory = "bench";

// Four identifiers of processes that this program started and reaped.
std::array<pid_t, 4> ended_processes() {
    std::array<pid_t, 4> pids{};
    for (pid_t& pid : pids) {
        pid = ::fork();
        if (pid == 0) ::_exit(0);
        ::waitpid(pid, nullptr, 0);
    }
    return pids;
}

struct RecordSet {
    std::vector<std::string> paths;
    std::vector<std::string> texts;
    std::vector<pid_t> pids;
};

// Four records as four earlier processes would have left them, with their stamps.
RecordSet record_set() {
    RecordSet set;
    for (const pid_t pid : ended_processes()) {
        SingleInstanceProcessIdentManager record =
            SingleInstanceProcessIdentManager::current(kCategory);
        record.m_single_process_ident = static_cast<std::uint32_t>(pid);
        set.paths.push_back(record.m_file_disk_path);
        set.texts.push_back(*vizuzaror_base::pretty_string(record));
        set.pids.push_back(pid);
    }
    return set;
}

void write_records(const RecordSet& set) {
    for (std::size_t i = 0; i < set.paths.size(); ++i)
        (void)FileSystem::new_file_result(set.paths[i], set.texts[i]);
}

// The call's own new record, so that each iteration starts from the same directory.
void remove_other_files(const RecordSet& set) {
    const std::string directory = BaseString0Method::s_p_2_drop_name(set.paths.front());
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (std::find(set.paths.begin(), set.paths.end(), entry.path().string()) == set.paths.end())
            std::filesystem::remove(entry.path());
}

// Untimed: the directory holds the four records again, and nothing else.
void restore_records(benchmark::State& state, const RecordSet& set) {
    state.PauseTiming();
    remove_other_files(set);
    write_records(set);
    state.ResumeTiming();
}

std::size_t read_all(const std::string& path) {
    char buffer[4096];
    std::size_t total = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        total += static_cast<std::size_t>(n);
    ::close(fd);
    return total;
}

std::size_t read_link(const std::string& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Microseconds of CPU time of every thread of the process.
double process_cpu_micros() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_KeepSingleOverFourEndedRecords(benchmark::State& state) {
    const RecordSet set = record_set();
    // Never drawn: the rate is at most 0.01.
    const HandOverChance chance{[] { return std::int64_t{1749030587}; }, [] { return 1.0; }};
    double cpu = 0;
    for (auto _ : state) {
        restore_records(state, set);
        const double before = process_cpu_micros();
        const auto kept = vizuzaror_future_running::TaskOptimization::spawn_and_wait_blocking(
            SingleInstanceProcessIdentManager::kill_previous_updating_current(
                std::string(kCategory), chance));
        cpu += process_cpu_micros() - before;
        if (!kept) state.SkipWithError(kept.error().compact().c_str());
    }
    state.counters["all_threads_cpu_us"] =
        benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_ReadTheRecordsAndProcEntries(benchmark::State& state) {
    const RecordSet set = record_set();
    write_records(set);
    for (auto _ : state) {
        std::size_t bytes = read_link("/proc/self/exe");
        for (std::size_t i = 0; i < set.paths.size(); ++i) {
            bytes += read_all(set.paths[i]);
            bytes += read_link("/proc/" + std::to_string(set.pids[i]) + "/exe");
            bytes += read_all("/proc/" + std::to_string(set.pids[i]) + "/stat");
        }
        benchmark::DoNotOptimize(bytes);
    }
}

// The file work no keep_single avoids, for a floor: the reads, the four removals and the writing
// of the new record.
void BM_ReadRemoveAndWriteTheRecords(benchmark::State& state) {
    const RecordSet set = record_set();
    const std::string own = SingleInstanceProcessIdentManager::current(kCategory).m_file_disk_path;
    for (auto _ : state) {
        restore_records(state, set);
        std::size_t bytes = 0;
        for (const auto& path : set.paths) bytes += read_all(path);
        for (const auto& path : set.paths) ::unlink(path.c_str());
        (void)FileSystem::new_file_result(own, set.texts.front());
        benchmark::DoNotOptimize(bytes);
    }
}

// The system calls that any keep_single makes at least, with no work around them: the walk of the
// category directory (its entries' types from the listing itself), each record opened without
// following a link, checked through its descriptor and read, each recorded process opened by its
// process file descriptor (they have ended), the four removals and the new record's writing.
void BM_TheSystemCallsKeepSingleCannotAvoid(benchmark::State& state) {
    const RecordSet set = record_set();
    const std::string directory = BaseString0Method::s_p_2_drop_name(set.paths.front());
    const std::string own = SingleInstanceProcessIdentManager::current(kCategory).m_file_disk_path;
    for (auto _ : state) {
        restore_records(state, set);
        std::size_t entries = 0;
        if (DIR* dir = ::opendir(directory.c_str())) {
            while (::readdir(dir) != nullptr) ++entries;
            ::closedir(dir);
        }
        for (std::size_t i = 0; i < set.paths.size(); ++i) {
            const int fd =
                ::open(set.paths[i].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0) {
                std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
                entries += static_cast<std::size_t>(::read(fd, text.data(), text.size()));
            }
            if (fd >= 0) ::close(fd);
            const long pidfd = ::syscall(SYS_pidfd_open, set.pids[i], 0);
            if (pidfd >= 0) ::close(static_cast<int>(pidfd));
        }
        for (const auto& path : set.paths) ::unlink(path.c_str());
        const int out = ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out >= 0) {
            entries += static_cast<std::size_t>(
                ::write(out, set.texts.front().data(), set.texts.front().size()));
            ::close(out);
        }
        benchmark::DoNotOptimize(entries);
    }
}

BENCHMARK(BM_KeepSingleOverFourEndedRecords)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ReadTheRecordsAndProcEntries)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ReadRemoveAndWriteTheRecords)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_TheSystemCallsKeepSingleCannotAvoid)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// Keeps each median's real time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            const std::string name = run.benchmark_name();
            if (name.starts_with("BM_KeepSingleOverFourEndedRecords"))
                keep_ = run.GetAdjustedRealTime();
            if (name.starts_with("BM_ReadTheRecordsAndProcEntries"))
                read_ = run.GetAdjustedRealTime();
            if (name.starts_with("BM_TheSystemCallsKeepSingleCannotAvoid"))
                floor_ = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double keep() const { return keep_; }
    double read() const { return read_; }
    double floor() const { return floor_; }

  private:
    double keep_ = 0;
    double read_ = 0;
    double floor_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (!vizuzaror_base::ProgramInput::filter_from_input_prefix("rooting-directory")) {
        std::fprintf(stderr, "usage: %s --console-log=0 --rooting-directory=<scratch directory>\n",
                     argv[0]);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.read() > 0) {
        std::printf("keep_single / reading: %.2fx (goal at most 2x)\n",
                    reporter.keep() / reporter.read());
        if (reporter.floor() > 0)
            std::printf("unavoidable system calls / reading: %.2fx\n",
                        reporter.floor() / reporter.read());
    }
    benchmark::Shutdown();
    std::fflush(nullptr);
    ::_exit(0);
}
