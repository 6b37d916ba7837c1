#include "vizuzaror_future_running/piped_line_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "task_test_support.hpp"
#include "vizuzaror_base/files/temp_directory.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

extern char** environ;

namespace {

using namespace task_test;

// A shell command whose standard output is a pipe.
struct Child {
    pid_t pid = -1;
    OpenFile output;

    explicit Child(const std::string& command) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        output = OpenFile(fds[0]);
    }
    int wait() {
        int status = 0;
        if (pid > 0) ::waitpid(pid, &status, 0);
        return status;
    }
};

Task<CrateResult<std::vector<std::string>>> collect(UnboundedReceiver<std::string> lines) {
    std::vector<std::string> all;
    while (auto line = co_await lines.recv()) all.push_back(std::move(*line));
    co_return all;
}

std::vector<std::string> read_all(const std::string& command,
                                  std::size_t max_line_bytes = PipedLineReader::max_line_bytes()) {
    Child child(command);
    EXPECT_GT(child.pid, 0) << command;
    auto lines = PipedLineReader::read_piped_lines(std::move(child.output), max_line_bytes);
    EXPECT_TRUE(lines.has_value()) << command;
    if (!lines) return {};
    auto all = ConstRunTimeNative::block_on_future<std::vector<std::string>>(
        box_future(collect(std::move(*lines))));
    EXPECT_EQ(child.wait(), 0) << command;
    return all ? *all : std::vector<std::string>{"<failed>"};
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(PipedLineReader, LinesKeepTheirFeedAndALastLineComesAsItIs) {
    struct Case {
        const char* command;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"printf 'a\\nb'", {"a\n", "b"}},
        {"printf ''", {}},
        {"printf '\\n\\nx\\n'", {"\n", "\n", "x\n"}},
        {"printf 'caf\\303\\251 \\342\\202\\254\\n'", {"caf\u00e9 \u20ac\n"}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_all(c.command), c.lines) << c.command;
}

TEST(PipedLineReader, ManyLinesAndLongLinesCrossTheBuffer) {
    const auto many = read_all("yes | head -n 20000");
    ASSERT_EQ(many.size(), 20000u);
    EXPECT_TRUE(
        std::all_of(many.begin(), many.end(), [](const std::string& l) { return l == "y\n"; }));
    const auto longest = read_all("printf '%020000d\\nend' 0");
    ASSERT_EQ(longest.size(), 2u);
    EXPECT_EQ(longest[0], std::string(20000, '0') + "\n");
    EXPECT_EQ(longest[1], "end");
}

TEST(PipedLineReader, ALineLongerThanTheBoundArrivesInPiecesMarkedCut) {
    EXPECT_EQ(PipedLineReader::max_line_bytes(), PipedLineReader::kDefaultMaxLineBytes);
    const std::string cut(PipedLineReader::kCutMark);
    struct Case {
        const char* command;
        std::size_t bound;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"printf 'abcdefgh\\n'", 4, {"abcd" + cut, "efgh\n"}},
        // The line feed right at the bound ends the line whole.
        {"printf 'abcd\\nef'", 4, {"abcd\n", "ef"}},
        {"printf 'abcdefghij'", 4, {"abcd" + cut, "efgh" + cut, "ij"}},
        // A cut never splits a character: its first bytes go on with the rest of the line.
        {"printf 'ab\\342\\202\\254x\\n'", 4, {"ab" + cut, "\u20acx\n"}},
        {"printf '\\342\\202\\254\\342\\202\\254'", 4, {"\u20ac" + cut, "\u20ac"}},
        // A bound below one character's size is raised to it.
        {"printf 'abcdef'", 1, {"abcd" + cut, "ef"}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_all(c.command, c.bound), c.lines) << c.command;
}

// The counts line that the line reader probe printed and the most memory it held (kibibytes).
struct ProbeRun {
    std::string out;
    long max_rss_kib = 0;
};

// Starts the program with the given standard input and output; its pid, or -1.
pid_t spawn_with(const std::vector<std::string>& argv, int in, int out,
                 const std::vector<std::string>& environment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    std::vector<char*> args, env;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Pipes `total` zero bytes, without a line feed, into the line reader probe reading under
// `bound`; its output and peak memory. A sanitizer's quarantine of freed memory is kept small,
// so that the peak shows what the reader holds.
ProbeRun run_line_reader_probe(std::size_t total, std::size_t bound) {
    ProbeRun run;
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return run;
    if (::pipe2(output, O_CLOEXEC) != 0) return run;
    std::vector<std::string> environment;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.starts_with(asan))
            asan = entry + ":";
        else
            environment.push_back(entry);
    }
    environment.push_back(asan + "quarantine_size_mb=4");
    const int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Written a mebibyte at a time into a pipe that holds as much, so that the test takes the
    // time of the reader, not of many small writes.
    (void)::fcntl(input[1], F_SETPIPE_SZ, 1 << 20);
    const pid_t writer = spawn_with({"/bin/dd", "if=/dev/zero", "bs=1M", "iflag=count_bytes",
                                     "count=" + std::to_string(total), "status=none"},
                                    null_in, input[1], environment);
    const auto root = ContextAutoDropDirectory::short_(testing::TempDir());
    const pid_t probe = spawn_with({LINE_READER_PROBE, std::to_string(bound), "--console-log=0",
                                    "--rooting-directory=" + root->path()},
                                   input[0], output[1], environment);
    for (int fd : {null_in, input[0], input[1], output[1]}) ::close(fd);
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        run.out.append(buffer, static_cast<std::size_t>(n));
    ::close(output[0]);
    const auto counts = run.out.rfind("lines: ");
    run.out = counts == std::string::npos ? "" : run.out.substr(counts);
    int status = 0;
    rusage usage{};
    if (probe > 0 && ::wait4(probe, &status, 0, &usage) == probe && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0)
        run.max_rss_kib = usage.ru_maxrss;
    if (writer > 0) ::waitpid(writer, &status, 0);
    return run;
}

// A writer that never ends its line: the reader hands on the bound's worth at a time, each piece
// marked cut, and its memory stays near what it holds for a short input. A sanitizer's build
// reads less, with the same ratio of bound to size, but enough that the few MiB which the
// address sanitizer's allocator keeps whatever passes stay below the limit.
TEST(PipedLineReader, AnEndlessLineKeepsTheReadersMemoryBounded) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr std::size_t kTotal = std::size_t(64) << 20;
#else
    constexpr std::size_t kTotal = std::size_t(1) << 30;
#endif
    constexpr std::size_t kBound = kTotal / 1024;
    const ProbeRun small = run_line_reader_probe(kBound / 2, kBound);
    ASSERT_EQ(small.out,
              "lines: 1, cut: 0, bytes: " + std::to_string(kBound / 2) + ", whole cuts: 0\n");
    const ProbeRun endless = run_line_reader_probe(kTotal, kBound);
    EXPECT_EQ(endless.out,
              "lines: 1024, cut: 1024, bytes: " + std::to_string(kTotal) + ", whole cuts: 1024\n");
    ASSERT_GT(endless.max_rss_kib, 0);
#if !defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's shadow memory grows with what passes through, so its peak says nothing
    // of the reader's; the cut pieces above still show the bound.
    const long grown_kib = endless.max_rss_kib - small.max_rss_kib;
    EXPECT_LT(grown_kib, static_cast<long>(kTotal / 8 / 1024))
        << "peak " << endless.max_rss_kib << " KiB against " << small.max_rss_kib << " KiB";
#endif
}

TEST(PipedLineReader, InvalidUtf8ArrivesAsReplacementCharacters) {
    const auto dir = ContextAutoDropDirectory::short_(testing::TempDir());
    const std::string raw = dir->path() + "/raw.bin";
    const std::string decoded = dir->path() + "/decoded.txt";
    const auto lines = read_all("head -c 65536 /dev/urandom | tee " + raw);
    // An outside decoder with the same replacement rule gives the expected text.
    ASSERT_EQ(
        std::system(("python3 -c \"import sys; sys.stdout.buffer.write(open(sys.argv[1], 'rb')"
                     ".read().decode('utf-8', 'replace').encode())\" " +
                     raw + " > " + decoded)
                        .c_str()),
        0);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto feed = lines[i].find('\n');
        EXPECT_TRUE(feed == std::string::npos ? i + 1 == lines.size() : feed + 1 == lines[i].size())
            << i;
        joined += lines[i];
    }
    EXPECT_EQ(joined, file_text(decoded));
    EXPECT_NE(joined.find("\xEF\xBF\xBD"), std::string::npos);
}

Task<CrateResult<std::vector<std::string>>> first_line(UnboundedReceiver<std::string>* lines) {
    std::vector<std::string> first;
    if (auto line = co_await lines->recv()) first.push_back(std::move(*line));
    co_return first;
}

TEST(PipedLineReader, AReceiverThatGoesAwayEndsTheReaderAtItsNextLine) {
    ASSERT_TRUE(centers_settled());
    const ConstTaskCenter::CenterSize before{};
    Child child("yes");
    auto lines = PipedLineReader::read_piped_lines(std::move(child.output));
    ASSERT_TRUE(lines.has_value());
    testing::internal::CaptureStdout();
    auto first = ConstRunTimeNative::block_on_future<std::vector<std::string>>(
        box_future(first_line(&*lines)));
    { auto gone = std::move(*lines); }
    ASSERT_TRUE(wait_until([&] { return size_of(ConstTaskInfo::kPriorityBusiness) == before; }));
    const std::string records = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, CrateResult<std::vector<std::string>>(std::vector<std::string>{"y\n"}));
    EXPECT_NE(records.find("send future error: CrateError, 1:"), std::string::npos) << records;
    EXPECT_NE(records.find(", SendError { .. },"), std::string::npos) << records;
    // The closed pipe ends the writer.
    const int status = child.wait();
    EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) != 0);
}

}  // namespace
