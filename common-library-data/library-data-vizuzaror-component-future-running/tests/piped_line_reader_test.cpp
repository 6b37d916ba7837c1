#include "vizuzaror_future_running/piped_line_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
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
#include "vizuzaror_base/temp_directory.hpp"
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

std::vector<std::string> read_all(const std::string& command) {
    Child child(command);
    EXPECT_GT(child.pid, 0) << command;
    auto lines = PipedLineReader::read_piped_lines(std::move(child.output));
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
