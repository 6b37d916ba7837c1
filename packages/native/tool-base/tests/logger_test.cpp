// The log file the example tool writes: its records' format, labels, order and the last record
// before exit, in both forms of the path.

#include "tool_base/logger.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "tool_process.hpp"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, which then shows as a wrong count in the
// tests.
std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

class ToolLogger : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tool-log-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process identifiers are reused and the logger appends, so a file left by an earlier run
        // would spoil the record counts.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

}  // namespace

TEST_F(ToolLogger, EveryRecordHasTheFormatAndEachThreadsRecordsAreInOrder) {
    const auto before = std::chrono::system_clock::now();
    auto ended = tool_test::run_tool(
        {"log", "--path", folder_.string(), "--threads", "8", "--records", "200"});
    ASSERT_TRUE(ended.in_time);
    ASSERT_EQ(ended.exit_code(), 0) << ended.err;
    const auto lines = lines_of((folder_ / "through.log").string());
    // One record from the main thread, one from the labelled queue, 8 times 200 from the threads
    // and the last one: 1603.
    ASSERT_EQ(lines.size(), 1u + 1u + 8u * 200u + 1u);
    // The groups are time, label, level, function, a number and message. The label may be empty,
    // which leaves two spaces in a row.
    const std::regex record(
        R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}) (\S*) (VERBOSE|DEBUG|INFO|WARNING|ERROR) (\S+) (\d+): (.*)$)");
    // Holds the record number expected next, starting at 0 for a thread not seen yet. Threads may
    // interleave freely, but a lost, repeated or swapped record within one thread breaks its
    // count.
    std::map<std::string, int> next;  // per thread
    for (const auto& line : lines) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(line, parts, record)) << line;
        const std::string message = parts[6];
        if (message.starts_with("thread ")) {
            // For "thread 3 record 17" `at` is 8: the thread is the one character from 7, and the
            // number starts at 8 + 8 = 16.
            const auto at = message.find(" record ");
            const std::string thread = message.substr(7, at - 7);
            EXPECT_EQ(std::stoi(message.substr(at + 8)), next[thread]++) << line;
            // The tool names only its even threads. The name "worker 4" holds a space, which would
            // break the record's fields, so "worker-4" is expected.
            const int index = std::stoi(thread);
            // Named threads show their name as one word, the others "thread-" and their id.
            if (index % 2 == 0)
                EXPECT_EQ(parts[2], "worker-" + thread) << line;
            else
                EXPECT_TRUE(std::string(parts[2]).starts_with("thread-")) << line;
            EXPECT_EQ(parts[3], "ERROR");
            EXPECT_EQ(parts[4], "work(index:)");
        }
    }
    for (int t = 0; t < 8; ++t) EXPECT_EQ(next[std::to_string(t)], 200);

    // The main thread's record: no label, so two spaces between the time and the level.
    EXPECT_NE(lines.front().find("."), std::string::npos);
    // The time takes 23 characters, 10 for the date, a space and 12 for the time of day with
    // milliseconds, so the label's place starts right after it.
    EXPECT_EQ(lines.front().substr(23, 7), "  INFO ") << lines.front();
    EXPECT_NE(lines.front().find(" INFO through(processId:proxiedId:logFilePath:) "),
              std::string::npos);
    // The queue's record is second because `dispatch_sync` returns before the threads are started.
    EXPECT_NE(lines[1].find(" com.example.labelled INFO record(on:) "), std::string::npos)
        << lines[1];
    // The tool joins its threads before this record and calls `exit` right after it, so finding it
    // here shows that the exit loses no record.
    EXPECT_TRUE(lines.back().ends_with(": last record before exit")) << lines.back();

    // The time is the +08:00 local time.
    std::tm fields{};
    ASSERT_NE(::strptime(lines.front().substr(0, 19).c_str(), "%Y-%m-%d %H:%M:%S", &fields),
              nullptr);
    // `timegm` reads the fields as UTC, so 8 hours are taken off: a record of 20:00:00 is 12:00:00
    // UTC. The milliseconds were cut off, so the result may lie slightly before `before`, hence
    // the absolute difference.
    const auto recorded =
        std::chrono::system_clock::from_time_t(::timegm(&fields)) - std::chrono::hours(8);
    EXPECT_LT(std::chrono::abs(recorded - before), std::chrono::seconds(30));
}

TEST_F(ToolLogger, TheCaptureToolsPathNamesTheFileAndRecordsAreAppended) {
    const std::string file = (folder_ / "capture.log").string();
    // Each run writes 4 records: main thread, queue, one thread and the last. Two runs give 8; a
    // file truncated on opening would hold 4.
    for (int run = 0; run < 2; ++run) {
        auto ended = tool_test::run_tool(
            {"log", "--path", file, "--file", "--threads", "1", "--records", "1"});
        ASSERT_EQ(ended.exit_code(), 0) << ended.err;
    }
    EXPECT_EQ(lines_of(file).size(), 8u);
    EXPECT_FALSE(fs::exists(folder_ / "through.log"));
    EXPECT_EQ(
        tool_base::Logger::logFileOf("D", tool_base::Logger::FileForm::DirectoryWithThroughLog),
        "D/through.log");
    EXPECT_EQ(tool_base::Logger::logFileOf("P", tool_base::Logger::FileForm::FilePath), "P");
}

TEST_F(ToolLogger, AFileThatCannotBeMadeIsReportedAndTheToolGoesOn) {
    // The folder "missing" is never created, so the file cannot be opened. The status 0 is set at
    // the very end of the command, after all records were logged.
    auto ended =
        tool_test::run_tool({"log", "--path", (folder_ / "missing" / "x.log").string(), "--file"});
    EXPECT_EQ(ended.exit_code(), 0);
    EXPECT_NE(ended.err.find("cannot be opened"), std::string::npos) << ended.err;
}
