// The call log keeps its lines for the process, wakes a waiter when a line it waits for comes
// from another thread, and appends each line to the file set for it, as another process reads it.

#include "standin_kit/call_log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace standin_kit {
namespace {

using namespace std::chrono_literals;

TEST(StandinCallLog, AWaiterSeesALineOfAnotherThreadOrTimesOut) {
    CallLog log;
    log.append("enterRoom 1234");
    EXPECT_TRUE(log.wait_for_line("enterRoom", 0ms));  // lines before the call count
    std::thread writer([&] {
        std::this_thread::sleep_for(30ms);
        log.append("onEnterRoom result 0");
    });
    EXPECT_TRUE(log.wait_for_line("onEnterRoom", 5s));
    writer.join();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(log.wait_for_line("exitRoom", 50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"enterRoom 1234", "onEnterRoom result 0"}));
    log.clear();
    EXPECT_TRUE(log.snapshot().empty());
}

TEST(StandinCallLog, AppendsTheLinesAfterSetFileToThatFile) {
    test_support::ScratchDirectory dir;
    const std::string path = dir / "standin.log";
    CallLog log;
    log.append("before the file");
    log.set_file(path);
    EXPECT_EQ(log.file(), path);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 50; ++i) log.append("writer " + std::to_string(t) + " line");
        });
    for (auto& writer : writers) writer.join();
    log.set_file("");
    log.append("after the file");
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 200u);
    for (const auto& line : lines)
        EXPECT_TRUE(line.starts_with("writer ") && line.ends_with(" line"));
    EXPECT_EQ(log.snapshot().size(), 202u);
}

}  // namespace
}  // namespace standin_kit
