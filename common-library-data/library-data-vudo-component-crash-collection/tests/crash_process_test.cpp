// Real crashes in a child process: the dump that outside tools read, the reporters that the
// crash handler starts, and the process dying with its own signal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include "crab_base/compiled_info.hpp"
#include "crash_test_support.hpp"

namespace {

using namespace crash_test;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kFixture = CRASH_FIXTURE_PATH;

struct CrashCase {
    const char* mode;
    int signal;
    const char* function;   // where the crash happens, as a debugger names it
    bool asan_owns_signal;  // AddressSanitizer's own handler ends the process
};

std::ostream& operator<<(std::ostream& os, const CrashCase& c) { return os << c.mode; }

// "key: value" lines of a reporter's record; "arg" lines in order.
struct ReporterRecord {
    std::map<std::string, std::string> fields;
    std::vector<std::string> args;
};

std::string first_line(const std::filesystem::path& path) {
    std::string t = read_text(path);
    return t.substr(0, t.find('\n'));
}

ReporterRecord read_record(const std::filesystem::path& path) {
    ReporterRecord r;
    std::istringstream in(read_text(path));
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 2);
        if (key == "arg")
            r.args.push_back(value);
        else
            r.fields[key] = value;
    }
    return r;
}

std::vector<std::filesystem::path> dumps_in(const std::filesystem::path& log) {
    std::vector<std::filesystem::path> out;
    for (const auto& f : files_in(log))
        if (f.extension() == ".dmp") out.push_back(f);
    return out;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct CrashRun {
    TempDir dir;
    std::vector<std::string> args;
    ChildResult child;

    void run(const std::string& mode, std::vector<std::string> extra = {},
             std::chrono::milliseconds deadline = 60s, std::vector<std::string> env = {}) {
        args = {kFixture,
                "--fixture-mode=" + mode,
                "--fixture-out=" + dir.path.string(),
                "--rooting-directory=" + dir.path.string(),
                "--log-directory-suffix=fixture",
                "--log-level=info",
                "--console-log=1"};
        args.insert(args.end(), extra.begin(), extra.end());
        env.push_back("FIXTURE_SECRET=s3cr3t-value");
        child = run_child(args, deadline, env);
    }
    std::filesystem::path log() const { return first_line(dir.path / "log-directory.txt"); }
    // The crashed process's log file.
    std::string log_file() const { return read_text(first_line(dir.path / "log-file.txt")); }
    std::string crash_thread() const {
        std::string t = read_text(dir.path / "crash-thread.txt");
        return t.substr(0, t.find('\n'));
    }
};

class CrashCaseTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashCaseTest, DumpReadableAndReportersStartedWithTheCrashContext) {
    const CrashCase c = GetParam();
    if (kUnderAddressSanitizer && c.asan_owns_signal)
        GTEST_SKIP() << "AddressSanitizer handles this signal itself and ends the process";
    CrashRun run;
    run.run(c.mode);
    ASSERT_FALSE(run.child.timed_out) << run.child.output << run.child.error_output;
    ASSERT_TRUE(WIFSIGNALED(run.child.status)) << run.child.status << "\n"
                                               << run.child.output << run.child.error_output;
    EXPECT_EQ(WTERMSIG(run.child.status), c.signal);

    // Exactly one dump, named after this process.
    const auto dumps = dumps_in(run.log());
    ASSERT_EQ(dumps.size(), 1u) << run.child.output << run.child.error_output;
    const std::string name = dumps[0].filename().string();
    EXPECT_EQ(name.rfind("crash-this-" + std::to_string(run.child.pid) + "-", 0), 0u) << name;

    // No byte of the environment reaches the dump.
    EXPECT_EQ(read_text(dumps[0]).find("s3cr3t-value"), std::string::npos);

    // An outside reader sees threads, modules with build ids, and the exception last.
    int status = 0;
    const std::string yaml = command_output("obj2yaml '" + dumps[0].string() + "'", &status);
    ASSERT_EQ(status, 0) << yaml;
    EXPECT_THAT(yaml, HasSubstr("- Type:            ThreadList"));
    EXPECT_THAT(yaml, HasSubstr("- Type:            ModuleList"));
    EXPECT_THAT(yaml, HasSubstr("- Type:            MemoryList"));
    EXPECT_THAT(yaml, HasSubstr("Platform ID:     Linux"));
    EXPECT_THAT(yaml, HasSubstr("Module Name:     '" + kFixture + "'"));
    const std::string build_id = build_id_of(kFixture);
    ASSERT_FALSE(build_id.empty());
    EXPECT_THAT(yaml, HasSubstr("CodeView Record: 4C457042" + build_id));
    const std::size_t last_stream = yaml.rfind("- Type:");
    ASSERT_NE(last_stream, std::string::npos);
    EXPECT_EQ(yaml.compare(last_stream, 25, "- Type:            Except"), 0);
    const std::string tid = run.crash_thread();
    EXPECT_THAT(yaml.substr(last_stream),
                HasSubstr("Thread ID:       " + hex_upper(std::stoul(tid))));
    EXPECT_THAT(yaml.substr(last_stream),
                HasSubstr("Exception Code:  " + hex_upper(static_cast<unsigned long>(c.signal))));

    // Both reporters ran, in order, with the crash context and this process's arguments.
    for (const char* dsn : {"BuiltInDefaultDsn", "TomlConfiguredDsn"}) {
        SCOPED_TRACE(dsn);
        const auto record = read_record(run.dir.path / ("reporter-" + std::string(dsn) + ".txt"));
        EXPECT_EQ(record.fields.at("task"), std::to_string(run.child.pid));
        EXPECT_EQ(record.fields.at("thread"), tid);
        EXPECT_NE(record.fields.at("handler_thread"), tid);
        EXPECT_EQ(record.fields.at("kind"), std::to_string(c.signal));
        EXPECT_EQ(record.fields.at("other_process"), "1");
        EXPECT_EQ(record.fields.at("path"), dumps[0].string());
        EXPECT_EQ(record.fields.at("stamp"),
                  crab_base::CompiledInfo::make_default().m_compiled_time_stamp);
        EXPECT_EQ(record.fields.at("cwd"), std::filesystem::path(kFixture).parent_path().string());
        ASSERT_EQ(record.args.size(), 6 + run.args.size());
        EXPECT_EQ(record.args[0], "./engine-host");
        EXPECT_EQ(record.args[1], "--console-log=0");
        EXPECT_EQ(record.args[2], "--log-directory-suffix=fixture");
        EXPECT_EQ(record.args[3], "--log-level=info");
        EXPECT_EQ(record.args[4], "--rooting-directory=" + run.dir.path.string());
        EXPECT_EQ(record.args[5].rfind("--crash-passer=", 0), 0u);
        EXPECT_EQ(std::vector<std::string>(record.args.begin() + 6, record.args.end()), run.args);
    }

    // The crash records reach standard output and the log file, each in one piece; they name
    // the handler's thread and never show an environment value.
    const std::string crash_info =
        "crash info: handle process id: " + std::to_string(run.child.pid) + ", handle thread id: ";
    for (const std::string& text : {run.child.output, run.log_file()}) {
        EXPECT_THAT(text, HasSubstr(crash_info));
        EXPECT_THAT(text, HasSubstr("\"FIXTURE_SECRET\": \"<redacted>\",\n"));
        EXPECT_THAT(text, Not(HasSubstr("s3cr3t-value")));
        EXPECT_THAT(text, HasSubstr(",\n}, dump file save to: " + dumps[0].string() + "\n"));
        EXPECT_THAT(text, Not(HasSubstr("crash_closure error: ")));
    }
    EXPECT_THAT(run.child.error_output, Not(HasSubstr("dump file save to: ")));

    // A debugger opens the dump and shows where the thread crashed.
    if (std::filesystem::exists("/usr/bin/lldb")) {
        const std::string bt =
            command_output("/usr/bin/lldb --batch --no-lldbinit -c '" + dumps[0].string() + "' '" +
                           kFixture + "' -o 'thread backtrace' 2>&1");
        EXPECT_THAT(bt, HasSubstr(c.function)) << bt;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CrashCaseTest,
    ::testing::Values(CrashCase{"segv", SIGSEGV, "fixture_crash_null_write", true},
                      CrashCase{"segv-log-gone", SIGSEGV, "fixture_crash_null_write", true},
                      CrashCase{"abort", SIGABRT, "fixture_crash_abort", false},
                      CrashCase{"ill", SIGILL, "fixture_crash_illegal_instruction", false},
                      CrashCase{"fpe", SIGFPE, "fixture_crash_divide_by_zero", true},
                      CrashCase{"trap", SIGTRAP, "fixture_crash_breakpoint", false},
                      CrashCase{"thread-segv", SIGSEGV, "fixture_crash_null_write", true},
                      CrashCase{"stack-overflow", SIGSEGV, "fixture_crash_recurse", true},
                      CrashCase{"thread-stack-overflow", SIGSEGV, "fixture_crash_recurse", true},
                      CrashCase{"worker-stack-overflow", SIGSEGV, "fixture_crash_recurse", true}),
    [](const auto& info) {
        std::string name = info.param.mode;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

TEST(CrashProcess, CrashOnAnotherThreadListsEveryThreadButTheHandler) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer handles SIGSEGV itself";
    CrashRun run;
    run.run("thread-segv");
    ASSERT_TRUE(WIFSIGNALED(run.child.status)) << run.child.output << run.child.error_output;
    const auto dumps = dumps_in(run.log());
    ASSERT_EQ(dumps.size(), 1u);
    const std::string yaml = command_output("obj2yaml '" + dumps[0].string() + "'");
    const auto record = read_record(run.dir.path / "reporter-BuiltInDefaultDsn.txt");
    EXPECT_THAT(yaml, HasSubstr("Thread Id:       " + hex_upper(std::stoul(run.crash_thread()))));
    EXPECT_THAT(yaml, HasSubstr("Thread Id:       " +
                                hex_upper(static_cast<unsigned long>(run.child.pid))));
    EXPECT_THAT(yaml, Not(HasSubstr("Thread Id:       " +
                                    hex_upper(std::stoul(record.fields.at("handler_thread"))))));
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Twenty busy threads, one of them appending a tick line every millisecond, while the main
// thread crashes: they are held still through the dump and both reporters, and the dump has
// each one's registers where it was running.
TEST(CrashProcess, OtherThreadsAreHeldStillWithTheirFullContexts) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer handles SIGSEGV itself";
    if (kUnderThreadSanitizer)
        GTEST_SKIP() << "ThreadSanitizer's own thread is in the dump beside the twenty-one";
    constexpr std::uintmax_t kTickLine = 14;
    CrashRun run;
    run.run("busy-threads");
    ASSERT_TRUE(WIFSIGNALED(run.child.status)) << run.child.output << run.child.error_output;
    EXPECT_EQ(WTERMSIG(run.child.status), SIGSEGV);

    // No tick from the first reporter's start to the process's end. The ticks between the
    // fixture's note and the crash are not bounded: a loaded machine may hold the crashing thread
    // back for milliseconds while the ticker runs.
    const std::uintmax_t at_crash = std::stoul(first_line(run.dir.path / "ticks-at-crash.txt"));
    const std::uintmax_t at_end = std::filesystem::file_size(run.dir.path / "ticks.txt");
    EXPECT_GE(at_crash, 5 * kTickLine);
    EXPECT_GE(at_end, at_crash);
    EXPECT_EQ(at_end % kTickLine, 0u);
    for (const char* dsn : {"BuiltInDefaultDsn", "TomlConfiguredDsn"}) {
        const auto record = read_record(run.dir.path / ("reporter-" + std::string(dsn) + ".txt"));
        EXPECT_EQ(record.fields.at("ticks"), std::to_string(at_end)) << dsn;
    }

    // Every thread but the handler's, each with a full context: control, integer, segment
    // and floating-point registers (flags 0x0010000F at offset 0x30).
    const auto dumps = dumps_in(run.log());
    ASSERT_EQ(dumps.size(), 1u);
    const std::string yaml = command_output("obj2yaml '" + dumps[0].string() + "'");
    EXPECT_EQ(count_of(yaml, "- Thread Id:"), 21u) << yaml.substr(0, 4000);
    std::istringstream lines(yaml);
    std::size_t contexts = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("Context:");
        if (at == std::string::npos || line.find("Thread") != std::string::npos) continue;
        const std::string hex = line.substr(line.find_first_not_of(' ', at + 8));
        ASSERT_GE(hex.size(), 104u);
        EXPECT_EQ(hex.substr(96, 8), "0F001000");
        ++contexts;
    }
    EXPECT_EQ(contexts, 21u);

    // A debugger shows each thread where our code was running.
    if (std::filesystem::exists("/usr/bin/lldb")) {
        const std::string bt =
            command_output("/usr/bin/lldb --batch --no-lldbinit -c '" + dumps[0].string() + "' '" +
                           kFixture + "' -o 'thread backtrace all' 2>&1");
        // With line tables only, lldb names the functions without their anonymous namespace.
        const auto in_fixture = [](const std::string& line, const std::string& function) {
            return line.find("engine-host`(anonymous namespace)::" + function) !=
                       std::string::npos ||
                   line.find("engine-host`::" + function) != std::string::npos;
        };
        std::istringstream frames(bt);
        std::size_t spinning = 0;
        std::size_t crashed = 0;
        bool ticking = false;
        for (std::string line; std::getline(frames, line);) {
            ticking = ticking || in_fixture(line, "fixture_ticker");
            if (line.find("frame #0:") == std::string::npos) continue;
            spinning += in_fixture(line, "fixture_busy_spin");
            crashed += in_fixture(line, "fixture_crash_null_write");
        }
        EXPECT_EQ(spinning, 19u) << bt;
        EXPECT_EQ(crashed, 1u) << bt;
        EXPECT_TRUE(ticking) << bt;
    }
}

// A failed reporter (the built-in service unreachable) does not keep the configured one from
// reporting; the crash is still not handled.
TEST(CrashProcess, FailingReporterIsAFailureAndTheSecondStillRuns) {
    CrashRun run;
    run.run("abort", {"--fixture-reporter=fail"});
    ASSERT_FALSE(run.child.timed_out);
    ASSERT_TRUE(WIFSIGNALED(run.child.status)) << run.child.output << run.child.error_output;
    EXPECT_EQ(WTERMSIG(run.child.status), SIGABRT);
    EXPECT_TRUE(std::filesystem::exists(run.dir.path / "reporter-BuiltInDefaultDsn.txt"));
    EXPECT_TRUE(std::filesystem::exists(run.dir.path / "reporter-TomlConfiguredDsn.txt"));
    EXPECT_EQ(occurrences(run.child.output, "crash_closure error: CrateError, 1:"), 2u)
        << run.child.output;
    EXPECT_THAT(run.child.output, HasSubstr("crash_closure error: CrateError, 1:"));
    EXPECT_THAT(run.child.output,
                HasSubstr("exit error: ExitStatus(unix_wait_status(256)), detail: "
                          "ExternalProcessLauncher {"));
    EXPECT_EQ(dumps_in(run.log()).size(), 1u);
}

TEST(CrashProcess, HangingReporterIsKilledAtTheDeadline) {
    CrashRun run;
    const long started = now_ms();
    run.run("ill", {"--fixture-reporter=hang", "--fixture-deadline-ms=300"}, 30s);
    ASSERT_FALSE(run.child.timed_out) << run.child.output << run.child.error_output;
    EXPECT_LT(now_ms() - started, 20000);
    ASSERT_TRUE(WIFSIGNALED(run.child.status));
    EXPECT_EQ(WTERMSIG(run.child.status), SIGILL);
    // Each reporter is killed at its deadline; the second still runs after the first.
    EXPECT_EQ(
        occurrences(run.child.output, "wait deadline error: still running after 300 ms, killed"),
        2u)
        << run.child.output;
    EXPECT_TRUE(std::filesystem::exists(run.dir.path / "reporter-TomlConfiguredDsn.txt"));
}

TEST(CrashProcess, CrashWhileAnotherThreadHoldsTheAllocatorLockDoesNotHang) {
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer replaces the allocator and handles SIGSEGV";
    // One arena and no thread cache: every allocation of any thread takes the one lock.
    const std::string one_lock =
        "GLIBC_TUNABLES=glibc.malloc.arena_max=1:glibc.malloc.tcache_count=0";
    // The stuck thread really holds the lock: an allocation on the main thread never returns.
    {
        TempDir dir;
        const std::vector<std::string> args = {kFixture, "--fixture-mode=malloc-probe",
                                               "--fixture-out=" + dir.path.string()};
        const ChildResult probe = run_child(args, 1500ms, {one_lock});
        EXPECT_TRUE(probe.timed_out) << "the allocator lock was not held";
    }
    CrashRun run;
    run.run("malloc-lock", {}, 15s, {one_lock});
    ASSERT_FALSE(run.child.timed_out) << run.child.output << run.child.error_output;
    ASSERT_TRUE(WIFSIGNALED(run.child.status)) << run.child.output << run.child.error_output;
    EXPECT_EQ(WTERMSIG(run.child.status), SIGSEGV);
    const auto dumps = dumps_in(run.log());
    ASSERT_EQ(dumps.size(), 1u);
    int status = 0;
    command_output("obj2yaml '" + dumps[0].string() + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(run.dir.path / "reporter-TomlConfiguredDsn.txt"));
}

TEST(CrashProcess, ArmingTwiceAttachesOnce) {
    CrashRun run;
    run.run("arm-twice");
    ASSERT_TRUE(WIFEXITED(run.child.status)) << run.child.output << run.child.error_output;
    EXPECT_EQ(WEXITSTATUS(run.child.status), 0) << run.child.output << run.child.error_output;
    const std::string success =
        "once_cell_arc_default_both_self_sync CrashCatcherCenterBoth success\n";
    const std::string& err = run.child.output;
    EXPECT_NE(err.find(success), err.rfind(success));
    EXPECT_THAT(err, HasSubstr("create_action_closure error: CrateError, 1:"));
    EXPECT_THAT(err, HasSubstr("crash handler already attached in this process"));
}

// Two threads that arm at once both get the outcome of the one installation.
TEST(CrashProcess, ArmingFromTwoThreadsAtOnceGivesBothTheOneInstallation) {
    CrashRun run;
    run.run("arm-racing");
    ASSERT_TRUE(WIFEXITED(run.child.status)) << run.child.output << run.child.error_output;
    EXPECT_EQ(WEXITSTATUS(run.child.status), 0) << run.child.output << run.child.error_output;
    EXPECT_THAT(run.child.output, Not(HasSubstr("crash handler already attached")));
}

// Handled: the process dies with its signal. Not handled: the earlier handler gets the crash.
TEST(CrashProcess, UnhandledCrashGoesOnToTheEarlierHandler) {
    CrashRun handled;
    handled.run("chain-ill");
    ASSERT_TRUE(WIFSIGNALED(handled.child.status))
        << handled.child.output << handled.child.error_output;
    EXPECT_EQ(WTERMSIG(handled.child.status), SIGILL);
    EXPECT_THAT(handled.child.error_output, Not(HasSubstr("previous handler ran")));

    CrashRun unhandled;
    unhandled.run("chain-ill", {"--fixture-reporter=fail"});
    ASSERT_TRUE(WIFEXITED(unhandled.child.status))
        << unhandled.child.output << unhandled.child.error_output;
    EXPECT_EQ(WEXITSTATUS(unhandled.child.status), 42);
    EXPECT_THAT(unhandled.child.output, HasSubstr("crash_closure error: "));
}

// A handler of the parking signal installed before crash capture still gets the deliveries
// that are not parking requests; the parking of a crash then still holds the other threads.
TEST(CrashProcess, EarlierParkingSignalHandlerStillRuns) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer handles SIGSEGV itself";
    CrashRun run;
    run.run("earlier-parking-handler");
    ASSERT_TRUE(WIFSIGNALED(run.child.status)) << run.child.output << run.child.error_output;
    EXPECT_EQ(WTERMSIG(run.child.status), SIGSEGV);
    EXPECT_EQ(first_line(run.dir.path / "earlier-parking-runs.txt"), "2");
    EXPECT_EQ(dumps_in(run.log()).size(), 1u) << run.child.output << run.child.error_output;
    EXPECT_TRUE(std::filesystem::exists(run.dir.path / "reporter-TomlConfiguredDsn.txt"));
}

}  // namespace
