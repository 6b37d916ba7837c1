// Runs one logging scenario in a fresh process, so that each scenario sees its library's first
// logger set-up. The first argument names the scenario; settings follow as --key=value.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vizuzaror_base/async/crossed_time_cost.hpp"
#include "vizuzaror_base/async/trait_read_lock_async.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/base_log.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/file_log_path.hpp"

using namespace vizuzaror_base;

namespace {

// A value whose formatting is counted, to show when a message is rendered.
std::atomic<int> g_rendered{0};
struct Counted {};

}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string_view> {
    auto format(const Counted&, fmt::format_context& context) const {
        ++g_rendered;
        return fmt::formatter<std::string_view>::format("counted", context);
    }
};

namespace {

std::string g_root;

// This library's log file, found below the root after a first record has made it.
std::filesystem::path log_file() {
    VIZ_LOG_INFO("{}", "locating the log file");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(g_root))
        if (entry.path().filename() == FileLogPath::once_file_log_path().m_file_name)
            return entry.path();
    return {};
}

int basic_records() {
    VIZ_LOG_INFO("first record {}", 1);
    VIZ_LOG_DEBUG("debug record {}", Counted{});
    VIZ_LOG_TRACE("trace record {}", Counted{});
    VIZ_LOG_ERROR("multi\nline");
    BaseLogBuilder::log_message_to_console("rendered: " + std::to_string(g_rendered.load()));
    return 0;
}

int outside_records() {
    BaseLogBuilder::check_log_init();
    const auto emit = [](LogLevel level, std::string_view file, std::string_view message) {
        BaseLogBuilder::log_text_record(level, "outside", file, 7, message);
    };
    emit(LogLevel::Info, "/usr/include/boost/asio/impl.hpp", "dropped outside info");
    emit(LogLevel::Warn, "/home/b/github.com/tokio/src/collector.cpp", "dropped outside warn");
    emit(LogLevel::Warn, "/home/b/github.com/tokio/src/runtime.cpp", "kept outside warn");
    emit(LogLevel::Error, "/home/b/deb.debian.org/x/collector.cpp", "kept outside error");
    emit(LogLevel::Debug, "/home/b/deb.debian.org/x/y.cpp", "dropped outside debug");
    LogFacade::log(LogRecord(LogLevel::Warn, "no-file", std::nullopt, std::nullopt, "{}",
                             fmt::make_format_args("record without file")));
    return 0;
}

// A logger installed before the set-up: the set-up's own logger is refused, and the first sink
// has an empty slot, the second is the file sink.
int refused_and_empty_sink() {
    BaseLog logger = BaseLog::append_log_closure(BaseLog(), LogClosure());
    logger = BaseLog::append_log_closure(std::move(logger),
                                         BaseLogBuilder::default_logger().closures().front());
    if (!LogFacade::set_boxed_logger(std::make_unique<BaseLog>(std::move(logger)))) return 2;
    VIZ_LOG_INFO("after the refused set-up");
    return 0;
}

// Threads that log at once before any logger exists: none of their records may be lost.
int racing_set_up(int threads, int count) {
    std::latch start(threads);
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&start, t, count] {
            start.arrive_and_wait();
            for (int i = 0; i < count; ++i) VIZ_LOG_INFO("worker {} record {}", t, i);
        });
    }
    return 0;
}

// The log file's path is taken by a directory: the record is lost and the failure printed.
int blocked_file() {
    const std::filesystem::path path = log_file();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    VIZ_LOG_WARN("this record is lost");
    return 0;
}

// The log directory is removed while the process runs: the next record makes it again.
int removed_directory() {
    std::filesystem::remove_all(log_file().parent_path());
    VIZ_LOG_INFO("after the directory was removed");
    return 0;
}

// The log directory is moved away and a new one made at its path while the process runs: the
// records that follow go to the new one.
int replaced_directory() {
    const std::filesystem::path directory = log_file().parent_path();
    std::filesystem::rename(directory, directory.string() + ".moved");
    std::filesystem::create_directory(directory);
    VIZ_LOG_INFO("after the directory was replaced");
    VIZ_LOG_INFO("and once more");
    return 0;
}

int scope_timers() {
    { const auto unnamed = CrossedTimeMicroSecScoped::from_scope_name(""); }
    const auto named = CrossedTimeMicroSecScoped::from_scope_name("probe scope");
    // Keeps the scope open until the process clock has moved on by 1.5 ms.
    const MicroSecU128 start = CrossedTimeString::elapsed_micro_sec();
    while (CrossedTimeString::elapsed_micro_sec() - start < 1500) {
    }
    BaseLogBuilder::log_message_to_console("elapsed: " + named.elapsed());
    return 0;
}

// Records handed to the facade before any logger: kept, then written by the logger that the
// set-up installs, those above its level left out.
int kept_records() {
    LogFacade::log(LogRecord(LogLevel::Warn, "early", __FILE__, __LINE__, "{}",
                             fmt::make_format_args("kept before the logger")));
    LogFacade::log(LogRecord(LogLevel::Trace, "early", __FILE__, __LINE__, "{}",
                             fmt::make_format_args("trace before the logger")));
    VIZ_LOG_INFO("after the set-up");
    return 0;
}

// Takes the lock on another thread while this one holds it, and lets go once `logged` says the
// busy lock was logged (or after five seconds).
void contend(AsyncRwLock<int>& lock, const std::function<bool()>& logged) {
    auto holder = std::make_unique<AsyncWriteGuard<int>>(*lock.try_write());
    std::jthread blocked([&lock] { (void)*TraitReadLockAsync::block_trait_read(lock); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!logged() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    holder.reset();
}

std::size_t busy_records_in(const std::filesystem::path& file) {
    const std::string text = FileSystem::from_file_result(file.string()).value_or("");
    std::size_t count = 0;
    for (auto at = text.find("TryLockError"); at != std::string::npos;
         at = text.find("TryLockError", at + 1))
        ++count;
    return count;
}

// A busy lock before the logger exists (on standard error, and kept for the file) and after it
// (in the file only). What reached standard error is printed on standard output.
int async_records() {
    AsyncRwLock<int> lock(1);
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK) != 0) return 2;
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    std::string error_text;
    contend(lock, [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            error_text.append(buffer, static_cast<std::size_t>(n));
        return error_text.find("TryLockError") != std::string::npos;
    });
    VIZ_LOG_INFO("after the set-up");
    const std::filesystem::path file = log_file();
    contend(lock, [&file] { return busy_records_in(file) == 2; });
    ::dup2(saved, STDERR_FILENO);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        error_text.append(buffer, static_cast<std::size_t>(n));
    BaseLogBuilder::log_message_to_console("standard error: " + error_text);
    return 0;
}

// Releases measurements of one cost meter on many threads until a release found the meter's
// lock busy, which the log file shows; gives up after a bounded number of rounds.
int contended_cost_meter() {
    const CrossedTimeMicroSecCost meter;
    const std::filesystem::path file = log_file();
    for (int round = 0; round < 200; ++round) {
        {
            std::latch start(8);
            std::vector<std::jthread> workers;
            for (int t = 0; t < 8; ++t)
                workers.emplace_back([&] {
                    start.arrive_and_wait();
                    for (int i = 0; i < 2000; ++i) (void)meter.create_operator();
                });
        }
        if (busy_records_in(file) > 0) {
            BaseLogBuilder::log_message_to_console("contended in round " + std::to_string(round));
            return 0;
        }
    }
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    for (int i = 2; i < argc; ++i)
        if (std::string_view arg = argv[i]; arg.starts_with("--rooting-directory="))
            g_root = arg.substr(20);
    const std::string_view scenario = argv[1];
    if (scenario == "basic") return basic_records();
    if (scenario == "outside") return outside_records();
    if (scenario == "refused") return refused_and_empty_sink();
    if (scenario == "race") return racing_set_up(8, 200);
    if (scenario == "blocked") return blocked_file();
    if (scenario == "removed") return removed_directory();
    if (scenario == "replaced") return replaced_directory();
    if (scenario == "scope") return scope_timers();
    if (scenario == "kept") return kept_records();
    if (scenario == "async") return async_records();
    if (scenario == "contended") return contended_cost_meter();
    return 2;
}
