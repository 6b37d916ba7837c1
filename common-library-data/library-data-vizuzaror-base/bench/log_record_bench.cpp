// The cost of one log record against the bare file work it cannot avoid: opening the log file,
// appending the same bytes and closing it, in one thread and in eight. Run by hand (not by ctest)
// from the release build, the two side by side in random order, medians of many runs:
//   vizuzaror_base_log_bench --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true
//     --benchmark_report_aggregates_only=true --benchmark_min_time=0.1
// Records go below a new temporary work root, console output off. Each thread also reports its
// CPU time per record and its share of time on a core (thread_cost.hpp). A third baseline bounds
// what merging the appends of several threads could reach: nothing is rendered, and whichever
// thread holds the file writes every text handed in meanwhile with one open, append and close.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "thread_cost.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/base_log_info.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/file_log_path.hpp"

namespace {

using namespace vizuzaror_base;

std::string g_root;
std::string g_baseline_path;
std::string g_record_bytes;

// One record as the logger renders it, with the file writer's line feed.
std::string sample_record_bytes() {
    const auto message = std::string("benchmark record 123456 of thread 0");
    // The arguments outlive the record, which refers to them.
    const auto args = fmt::make_format_args(message);
    const LogRecord record(LogLevel::Info, __FILE__, __FILE__, __LINE__, "{}", args);
    return *BaseLogInfo::pretty_json_from_log_record(record) + "\n" + message + "\n\n\n";
}

void BM_OpenAppendClose(benchmark::State& state) {
    const bench_support::ThreadCost cost;
    for (auto _ : state) {
        const int fd =
            ::open(g_baseline_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        benchmark::DoNotOptimize(::write(fd, g_record_bytes.data(), g_record_bytes.size()));
        ::close(fd);
    }
    cost.report(state);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g_record_bytes.size()));
}

// The same without O_CREAT, as the log writer opens a file that exists.
void BM_OpenExistingAppendClose(benchmark::State& state) {
    const bench_support::ThreadCost cost;
    for (auto _ : state) {
        const int fd = ::open(g_baseline_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        benchmark::DoNotOptimize(::write(fd, g_record_bytes.data(), g_record_bytes.size()));
        ::close(fd);
    }
    cost.report(state);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g_record_bytes.size()));
}

// A text handed in to the thread that holds the file; its owner waits until `written`.
struct PendingText {
    const std::string* bytes = nullptr;
    PendingText* next = nullptr;
    std::atomic<bool> written{false};
};

std::atomic<PendingText*> g_pending{nullptr};
std::atomic<bool> g_file_held{false};

// Writes every text handed in until none is left: one open, one gathered append and one close
// for up to 64 texts. The list is newest first, so it is reversed to keep the order handed in.
void write_pending_texts() {
    constexpr std::size_t kMaxTexts = 64;
    while (PendingText* list = g_pending.exchange(nullptr, std::memory_order_acquire)) {
        PendingText* oldest = nullptr;
        while (list) {
            PendingText* const next = list->next;
            list->next = oldest;
            oldest = list;
            list = next;
        }
        while (oldest) {
            PendingText* texts[kMaxTexts];
            iovec parts[kMaxTexts];
            std::size_t count = 0;
            for (; oldest && count < kMaxTexts; oldest = oldest->next, ++count) {
                texts[count] = oldest;
                parts[count] = {const_cast<char*>(oldest->bytes->data()), oldest->bytes->size()};
            }
            const int fd = ::open(g_baseline_path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            benchmark::DoNotOptimize(::writev(fd, parts, static_cast<int>(count)));
            ::close(fd);
            for (std::size_t i = 0; i < count; ++i)
                texts[i]->written.store(true, std::memory_order_release);
        }
    }
}

void BM_MergedAppends(benchmark::State& state) {
    const bench_support::ThreadCost cost;
    const std::string bytes = g_record_bytes;  // this thread's own copy, as a rendered record is
    std::int64_t texts = 0;
    for (auto _ : state) {
        PendingText mine;
        mine.bytes = &bytes;
        mine.next = g_pending.load(std::memory_order_relaxed);
        while (!g_pending.compare_exchange_weak(mine.next, &mine, std::memory_order_release,
                                                std::memory_order_relaxed)) {
        }
        while (!mine.written.load(std::memory_order_acquire)) {
            if (!g_file_held.load(std::memory_order_relaxed) &&
                !g_file_held.exchange(true, std::memory_order_acquire)) {
                write_pending_texts();
                g_file_held.store(false, std::memory_order_release);
            } else {
                __builtin_ia32_pause();
            }
        }
        ++texts;
    }
    cost.report(state);
    state.SetItemsProcessed(texts);
    state.SetBytesProcessed(texts * static_cast<std::int64_t>(g_record_bytes.size()));
}

void BM_LogRecord(benchmark::State& state) {
    const bench_support::ThreadCost cost;
    std::int64_t n = 0;
    for (auto _ : state)
        VIZ_LOG_INFO("benchmark record {} of thread {}", ++n, state.thread_index());
    cost.report(state);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(g_record_bytes.size()));
}

BENCHMARK(BM_OpenAppendClose)->UseRealTime()->Threads(1)->Threads(8);
BENCHMARK(BM_OpenExistingAppendClose)->UseRealTime()->Threads(1)->Threads(8);
BENCHMARK(BM_MergedAppends)->UseRealTime()->Threads(1)->Threads(8);
BENCHMARK(BM_LogRecord)->UseRealTime()->Threads(1)->Threads(8);

}  // namespace

int main(int argc, char** argv) {
    std::string root = (std::filesystem::temp_directory_path() / "viz-log-bench-XXXXXX").string();
    if (!::mkdtemp(root.data())) return 1;
    g_root = root;
    CrossedEnv::set_env("VIRAV_DATA_ROOT", g_root);
    ContextSharedElementConsoleLogEnabled::once_cell_element_arc_with_value("0");
    ContextSharedElementLogLevelFilter::once_cell_element_arc_with_value("info");
    VIZ_LOG_INFO("log benchmark starts");
    g_record_bytes = sample_record_bytes();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(g_root))
        if (entry.path().filename() == FileLogPath::once_file_log_path().m_file_name)
            g_baseline_path = (entry.path().parent_path() / "baseline.txt").string();
    if (g_baseline_path.empty()) return 1;
    // Made here, so that the open without O_CREAT finds it.
    ::close(::open(g_baseline_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_root);
    return 0;
}
