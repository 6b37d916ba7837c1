// keep_single across real processes: this program, re-executed as sleepers that record themselves
// under a category of a scratch work root, and as the process that calls keep_single (through
// the plug-in beside it, or the flow in that process with a test's clock and draw). The sleepers
// are this process's children, so their ends are read from their wait status. Records planted by
// hand are written as the record file's format says, and read back with jq.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_process.hpp"
#include "vizuzaror_base/texts/date_time.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(30);

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

fs::path self_program() { return fs::read_symlink("/proc/self/exe"); }

// A record file name with the stamp of the Unix instant, as the framework writes it.
std::string record_name(std::int64_t unix_seconds, const std::string& tag) {
    const auto time = vizuzaror_base::DateTimeValue::from_unix_nanos(
        unix_seconds * 1000000000 + 123456000, 8 * 3600);
    std::string stamp = *time->to_time_string_ltc_micro_offset();
    for (char& c : stamp)
        if (c == ':') c = '-';
    return "process-" + stamp + "-" + tag + ".json.txt";
}

std::int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A record in the file format, naming the log directory as its hand-off record.
std::string record_text(const std::string& category, std::uint64_t pid, const std::string& path,
                        const std::string& log_directory) {
    Json record = Json::object();
    record["m_process_category"] = category;
    record["m_single_process_ident"] = pid;
    record["m_file_disk_path"] = path;
    record["m_wrapper_info"] = Json::parse(R"({"m_sentry_context_file_path_wrapper": {
        "m_sentry_context_info": {"LogDirectoryPath": {"m_target_log_directory_path": ""}},
        "m_source_extra_info": {
            "m_naive_build_info": {"compiled_time_stamp_from_binary": "2026-01-01T00:00:00+0800",
                                   "compiled_target_string": "x86_64-unknown-linux-gnu"},
            "m_default_dsn": "BuiltInDefaultDsn", "m_extra_combined_version_info": {}}}})");
    record["m_wrapper_info"]["m_sentry_context_file_path_wrapper"]["m_sentry_context_info"]
          ["LogDirectoryPath"]["m_target_log_directory_path"] = log_directory;
    return record.dump(4);
}

// A child of this process with its standard output and error read through a pipe.
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> env_text;
        for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
        env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
        std::vector<char*> env;
        for (auto& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_fd_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_fd_ >= 0) ::close(out_fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& out() const { return out_; }

    // Reads until the output holds a whole line that begins with `start` or ends, within the
    // deadline; the line without its line feed.
    std::optional<std::string> read_line(const std::string& start) {
        const auto deadline = Clock::now() + kDeadline;
        for (;;) {
            const std::string text = "\n" + out_;
            const std::size_t at = text.find("\n" + start);
            const std::size_t end = at == std::string::npos ? at : text.find('\n', at + 1);
            if (end != std::string::npos) return text.substr(at + 1, end - at - 1);
            if (!read_some(deadline)) return std::nullopt;
        }
    }

    // Reads the output to its end and waits for the exit, within the deadline; the status.
    std::optional<int> finish() {
        const auto deadline = Clock::now() + kDeadline;
        while (read_some(deadline)) {
        }
        return wait_until(deadline);
    }

    // The status once the child has ended, within the deadline: its process file descriptor
    // becomes readable when it ends.
    std::optional<int> wait_until(Clock::time_point deadline) {
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (pidfd < 0) return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{pidfd, POLLIN, 0};
        const bool ended = left > 0 && ::poll(&p, 1, static_cast<int>(left)) == 1;
        ::close(pidfd);
        int status = 0;
        if (!ended || ::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
        reaped_ = true;
        return status;
    }

    bool running() const {
        int status = 0;
        return !reaped_ && ::waitpid(pid_, &status, WNOHANG) == 0;
    }

  private:
    bool read_some(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || out_fd_ < 0) return false;
        pollfd p{out_fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
        if (n <= 0) return false;
        out_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_fd_ = -1;
    bool reaped_ = false;
    std::string out_;
};

// A scratch work root and the programs that run on it.
class Stage {
  public:
    Stage() {
        fs::create_directories(SOLE_LAUNCH_SCRATCH);
        std::string pattern = std::string(SOLE_LAUNCH_SCRATCH) + "/run-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        scratch_ = fs::canonical(pattern);
    }
    ~Stage() {
        if (!::testing::Test::HasFailure()) fs::remove_all(scratch_);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const fs::path& scratch() const { return scratch_; }
    fs::path work_root() const {
        return scratch_ / "root" / "shared-file-system" / "virav-data-root";
    }
    fs::path category_directory(const std::string& category) const {
        return work_root() / "cached-data" / "process-single" / category;
    }
    fs::path log_directory(const std::string& suffix) const { return work_root() / "log" / suffix; }
    fs::path reported() const { return scratch_ / "reported.txt"; }

    // A copy of this program in a folder of its own, without the report double beside it.
    fs::path program_without_report_library() const {
        const fs::path bin = scratch_ / "bin-without-report";
        fs::create_directories(bin);
        const fs::path copy = bin / self_program().filename();
        std::error_code linked;
        fs::create_hard_link(self_program(), copy, linked);
        if (linked) fs::copy_file(self_program(), copy);
        return copy;
    }

    std::unique_ptr<Child> start(const std::string& probe, const std::string& suffix,
                                 std::vector<std::string> arguments,
                                 const fs::path& program = self_program()) const {
        std::vector<std::string> argv = {program.string(), "--probe=" + probe,
                                         "--rooting-directory=" + (scratch_ / "root").string(),
                                         "--log-directory-suffix=" + suffix, "--log-level=info"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<Child>(
            argv, std::vector<std::string>{"SOLE_LAUNCH_REPORT_RECORD=" + reported().string()});
    }

    // A sleeper that has recorded itself (or, with record false, only started).
    std::unique_ptr<Child> sleeper(const std::string& category, const std::string& suffix,
                                   bool record = true) const {
        auto child = start("sleeper", suffix,
                           {"--category=" + category, record ? "--record=1" : "--record=0"});
        EXPECT_TRUE(child->read_line(record ? "recorded " : "sleeping")) << child->out();
        return child;
    }

  private:
    fs::path scratch_;
};

std::string recorded_path(Child& sleeper) {
    const auto line = sleeper.read_line("recorded ");
    return line ? line->substr(std::string_view("recorded ").size()) : std::string();
}

std::vector<fs::path> records_of(const fs::path& directory, pid_t pid) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const auto parsed = Json::parse(read_file(entry.path()), nullptr, false);
        if (parsed.is_object() && parsed.value("m_single_process_ident", -1) == pid)
            found.push_back(entry.path());
    }
    return found;
}

std::string jq(const std::string& filter, const fs::path& file) {
    return test_support::run_capture({VIRAV_JQ, "-r", filter, file.string()}).out;
}

bool ended_by_sigterm(Child& sleeper) {
    const auto status = sleeper.wait_until(Clock::now() + kDeadline);
    return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM;
}

TEST(KeepSingle, EndsTheFourNewestOfSixRecordedSleepersAndRecordsItself) {
    const Stage stage;
    std::vector<std::unique_ptr<Child>> sleepers;
    for (int i = 0; i < 6; ++i) sleepers.push_back(stage.sleeper("sleepers", "sleeper"));
    auto run =
        stage.start("keep-single", "keeper", {"--category=sleepers", "--own-record-first=1"});
    ASSERT_EQ(run->finish(), 0) << run->out();
    EXPECT_NE(run->out().find("keep_single result: 0"), std::string::npos) << run->out();

    for (int i = 2; i < 6; ++i) {
        const std::string pid = std::to_string(sleepers[i]->pid());
        EXPECT_TRUE(ended_by_sigterm(*sleepers[i])) << i;
        EXPECT_FALSE(fs::exists("/proc/" + pid)) << i;
        EXPECT_FALSE(fs::exists(recorded_path(*sleepers[i]))) << i;
        EXPECT_NE(run->out().find("-term " + pid + ": -some-true-"), std::string::npos) << pid;
        EXPECT_NE(run->out().find("-kill " + pid + ": -some-true-"), std::string::npos) << pid;
    }
    // The two oldest wait for a later call.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(sleepers[i]->running()) << i;
        EXPECT_TRUE(fs::exists(recorded_path(*sleepers[i]))) << i;
    }
    // The record the process wrote before the call stays beside the new one.
    const auto own = records_of(stage.category_directory("sleepers"), run->pid());
    ASSERT_EQ(own.size(), 2u) << run->out();
    for (const auto& file : own) {
        EXPECT_EQ(jq("keys_unsorted | join(\",\")", file),
                  "m_process_category,m_single_process_ident,m_file_disk_path,m_wrapper_info\n");
        EXPECT_EQ(jq(".m_file_disk_path", file), file.string() + "\n");
        EXPECT_EQ(jq(".m_wrapper_info.m_sentry_context_file_path_wrapper | keys_unsorted | "
                     "join(\",\")",
                     file),
                  "m_sentry_context_info,m_source_extra_info\n");
        EXPECT_EQ(jq(".m_wrapper_info.m_sentry_context_file_path_wrapper.m_sentry_context_info."
                     "LogDirectoryPath.m_target_log_directory_path",
                     file),
                  fs::canonical(stage.log_directory("keeper")).string() + "\n");
        EXPECT_NE(read_file(file).back(), '\n');
    }
}

TEST(KeepSingle, SparesAProcessOfAnotherProgramAndOneStartedAfterItsRecord) {
    const Stage stage;
    const std::string category = "spared";
    const fs::path directory = stage.category_directory(category);
    Child other({"/bin/sleep", "60"}, {});
    auto later = stage.sleeper(category, "later", false);
    const fs::path other_record = directory / record_name(unix_now(), "zz1");
    const fs::path later_record = directory / record_name(unix_now() - 3600, "zz2");
    write_file(other_record, record_text(category, other.pid(), other_record.string(), "/tmp"));
    write_file(later_record, record_text(category, later->pid(), later_record.string(), "/tmp"));

    auto run = stage.start("keep-single", "keeper", {"--category=" + category});
    ASSERT_EQ(run->finish(), 0) << run->out();
    EXPECT_NE(run->out().find("keep_single result: 0"), std::string::npos) << run->out();
    EXPECT_TRUE(other.running());
    EXPECT_TRUE(later->running());
    EXPECT_FALSE(fs::exists(other_record));
    EXPECT_FALSE(fs::exists(later_record));
    EXPECT_NE(run->out().find("process " + std::to_string(other.pid()) +
                              " runs another executable, not ended"),
              std::string::npos)
        << run->out();
    EXPECT_NE(
        run->out().find("process " + std::to_string(later->pid()) + " started after its record"),
        std::string::npos)
        << run->out();
    EXPECT_EQ(run->out().find("-term "), std::string::npos) << run->out();
}

TEST(KeepSingle, RecordFilesAreReadAsUntrusted) {
    const Stage stage;
    const std::string category = "untrusted";
    const fs::path directory = stage.category_directory(category);
    const fs::path victim = stage.scratch() / "victim.txt";
    const fs::path outside = stage.scratch() / "outside-logs";
    const fs::path link_target = stage.scratch() / "linked-record.json.txt";
    write_file(victim, "victim");
    write_file(outside / "kept.log", "outside");
    // A process that has ended: its identifier is no longer used.
    Child ended({"/bin/true"}, {});
    ASSERT_TRUE(ended.finish().has_value());
    const auto now = unix_now();
    const fs::path planted = directory / record_name(now, "aa1");
    write_file(planted, record_text(category, ended.pid(), victim.string(), outside.string()));
    write_file(link_target, record_text(category, ended.pid(), link_target.string(),
                                        stage.log_directory("earlier").string()));
    fs::create_directories(directory);
    fs::create_symlink(link_target, directory / record_name(now, "aa2"));
    write_file(directory / "notes.txt~", "not a record");
    write_file(directory / record_name(now, "aa3"), "{ \"m_process_category\": ");
    const fs::path beyond = directory / "sub" / record_name(now, "aa4");
    write_file(beyond, record_text(category, 4294967296ULL, beyond.string(), outside.string()));
    const fs::path foreign = directory / record_name(now, "aa5");
    write_file(foreign, record_text("other", ended.pid(), foreign.string(), outside.string()));
    // A pipe named as a record: reading it would wait for a writer that never comes.
    const fs::path pipe = directory / record_name(now, "aa6");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // Every record is drawn for a hand-over.
    auto run = stage.start("keep-single", "keeper",
                           {"--category=" + category, "--clock=1700000000", "--draw=0"});
    ASSERT_EQ(run->finish(), 0) << run->out();
    EXPECT_NE(run->out().find("keep_single result: 0"), std::string::npos) << run->out();
    EXPECT_FALSE(fs::exists(planted));
    EXPECT_EQ(read_file(victim), "victim");
    EXPECT_NE(run->out().find("hand over dropped, directory outside the log directory: " +
                              outside.string()),
              std::string::npos)
        << run->out();
    EXPECT_EQ(read_file(outside / "kept.log"), "outside");
    EXPECT_FALSE(fs::is_symlink(directory / record_name(now, "aa2")));
    EXPECT_TRUE(fs::exists(link_target));
    EXPECT_FALSE(fs::exists(directory / "notes.txt~"));
    EXPECT_FALSE(fs::exists(directory / record_name(now, "aa3")));
    EXPECT_FALSE(fs::exists(beyond));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_FALSE(fs::exists(fs::symlink_status(pipe)));
    // Nothing reached the report plug-in.
    EXPECT_FALSE(fs::exists(stage.reported())) << read_file(stage.reported());
}

struct HandOverCase {
    std::string name;
    std::string clock;
    bool with_report_library;
    bool reported;
    bool record_stays;
};

void PrintTo(const HandOverCase& c, std::ostream* out) { *out << c.name; }

class HandOver : public testing::TestWithParam<HandOverCase> {};

TEST_P(HandOver, ADrawnRecordGoesToTheReportPlugInThroughTheCrashPasserSetting) {
    const HandOverCase& c = GetParam();
    const Stage stage;
    auto earlier = stage.sleeper("handed", "earlier");
    const std::string record = recorded_path(*earlier);
    const std::string log_directory =
        jq(".m_wrapper_info.m_sentry_context_file_path_wrapper.m_sentry_context_info."
           "LogDirectoryPath.m_target_log_directory_path",
           record);
    ASSERT_EQ(log_directory, fs::canonical(stage.log_directory("earlier")).string() + "\n");

    auto run = stage.start(
        "keep-single", "keeper", {"--category=handed", "--clock=" + c.clock, "--draw=0"},
        c.with_report_library ? self_program() : stage.program_without_report_library());
    ASSERT_EQ(run->finish(), 0) << run->out();
    EXPECT_NE(run->out().find("keep_single result: 0"), std::string::npos) << run->out();
    EXPECT_TRUE(ended_by_sigterm(*earlier));
    EXPECT_EQ(fs::exists(record), c.record_stays) << run->out();
    ASSERT_EQ(fs::exists(stage.reported()), c.reported) << run->out();
    if (c.reported) {
        const std::string reported = read_file(stage.reported());
        EXPECT_NE(reported.find("\"m_target_log_directory_path\": \"" +
                                log_directory.substr(0, log_directory.size() - 1) + "\""),
                  std::string::npos)
            << reported;
        EXPECT_EQ(test_support::count_of(reported, "--- reported"), 1u) << reported;
    }
    if (!c.with_report_library) {
        EXPECT_NE(run->out().find("plugin_r_fault_report_10_0_process_external_crash_context "
                                  "error: -1"),
                  std::string::npos)
            << run->out();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, HandOver,
    testing::Values(HandOverCase{"BeforeTheRateStarts", "1749030586", true, true, false},
                    HandOverCase{"WithoutTheReportLibrary", "1749030586", false, false, true},
                    HandOverCase{"AtTheRateStart", "1749030587", true, false, false}),
    [](const testing::TestParamInfo<HandOverCase>& info) { return info.param.name; });

TEST(KeepSingleEntry, ANullCategoryIsRefusedAndOneNotUtf8FailsWithNothingWritten) {
    const Stage stage;
    auto null = stage.start("keep-single", "keeper", {"--null-category=1"});
    ASSERT_EQ(null->finish(), 0) << null->out();
    EXPECT_NE(null->out().find("keep_single result: -2"), std::string::npos) << null->out();

    auto invalid = stage.start("keep-single", "keeper", {"--category-hex=FF61"});
    ASSERT_EQ(invalid->finish(), 0) << invalid->out();
    EXPECT_NE(invalid->out().find("keep_single result: -1"), std::string::npos) << invalid->out();
    EXPECT_FALSE(fs::exists(stage.work_root() / "cached-data" / "process-single"))
        << invalid->out();
}

}  // namespace
