// Resolves the settings named on its command line ("probe:<key>[=<offered value>]") and prints
// each resolved value's console argument, so tests can compare reports and values.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/context_future_waker.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

using namespace vizuzaror_base;

namespace {

// Set by the parser of LoggingParsed before it writes its record.
std::function<void()> g_before_parser_logs;

// A setting whose parser writes a log record, as the feature-flag parsers do.
struct LoggingParsed : TraitContextElementShared<LoggingParsed> {
    static constexpr std::string_view kFullTypeName = "context_probe::LoggingParsed";
    static constexpr std::string_view kConsoleKey = "logging-parsed";
    std::string text;
    static std::optional<LoggingParsed> from_argument_value_string(std::string value) {
        if (g_before_parser_logs) g_before_parser_logs();
        VIZ_LOG_INFO("parsing logging-parsed: {}", value);
        return LoggingParsed{{}, std::move(value)};
    }
    std::string to_console_argument_value() const { return text; }
    std::string debug_text(bool) const { return debug_quoted(text); }
};

// Whether the thread is asleep in the kernel, read from its /proc entry; false once it is gone.
bool thread_sleeps(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && line.compare(close + 2, 1, "S") == 0;
}

// One thread resolves a setting whose parser logs while another writes the library's first
// record, which sets up the logger and resolves the logger's settings. The parser writes its
// record only once the other thread sleeps in the set-up (or is done), so a set-up that waits
// for the resolution while the resolution waits for the set-up shows as a hang.
void logger_race() {
    std::atomic<pid_t> writer_tid{0};
    std::atomic<bool> writer_done{false};
    std::latch writer_started(1);
    g_before_parser_logs = [&] {
        writer_started.wait();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!writer_done.load() && !thread_sleeps(writer_tid.load()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };
    std::thread resolver([] {
        BaseLogBuilder::log_message_to_console(
            "resolved: " + LoggingParsed::to_console_argument_key_value(
                               *LoggingParsed::once_cell_element_arc_with_value("offered")));
    });
    std::thread writer([&] {
        writer_tid.store(static_cast<pid_t>(::syscall(SYS_gettid)));
        writer_started.count_down();
        VIZ_LOG_INFO("first record of the writer");
        writer_done.store(true);
    });
    resolver.join();
    writer.join();
    BaseLogBuilder::log_message_to_console("logger race done");
}

struct Helped {
    static constexpr std::string_view kFullTypeName = "context_probe::Helped";
    int made_by = 0;
};

// The maker of an element waits for a helper thread that asks for the same element.
void maker_helper() {
    const Helped* helper_saw = nullptr;
    const auto made = GlobalRefSync::get_ref_sync_or_init<Helped>([&] {
        std::thread helper([&] {
            helper_saw =
                GlobalRefSync::get_ref_sync_or_init<Helped>([] { return Helped{2}; }).get();
        });
        helper.join();
        return Helped{1};
    });
    BaseLogBuilder::log_message_to_console(
        "maker helper done, kept: " + std::to_string(made->made_by) +
        (made.get() == helper_saw ? ", shared" : ", apart"));
}

}  // namespace

template <class T>
void resolve(const std::optional<std::string>& offered) {
    const auto element = offered ? T::once_cell_element_arc_with_value(*offered)
                                 : T::once_cell_element_arc_default();
    BaseLogBuilder::log_message_to_console("resolved: " +
                                           T::to_console_argument_key_value(*element));
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with("probe:")) continue;
        arg.remove_prefix(6);
        std::optional<std::string> offered;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            offered = std::string(arg.substr(eq + 1));
            arg = arg.substr(0, eq);
        }
        if (arg == "log-level") resolve<ContextSharedElementLogLevelFilter>(offered);
        if (arg == "console-log") resolve<ContextSharedElementConsoleLogEnabled>(offered);
        if (arg == "feature-future-waker") resolve<ContextSharedFeatureFutureWaker>(offered);
        if (arg == "logger-race") logger_race();
        if (arg == "maker-helper") maker_helper();
        if (arg == "race") {
            // Eight threads ask for one element at once: each gets the one stored value.
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back(
                    [] { ContextSharedElementLogLevelFilter::once_cell_element_arc_default(); });
            for (auto& t : threads) t.join();
        }
    }
}
