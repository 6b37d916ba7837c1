#pragma once
// The test process's relay log: through.log in a scratch directory, fixed at the first record.
// Each test reads only the records written since its first call of log_directory(), so that the
// tests of one binary also pass when run together in one process.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "tool_base/logger.hpp"

namespace relay_test {

// Where the running test's records start in through.log.
struct TestStart {
    std::string test;
    std::size_t offset = 0;
};

inline TestStart& test_start() {
    static TestStart start;
    return start;
}

inline std::string running_test() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

inline const std::string& log_directory() {
    static test_support::ScratchDirectory* directory = [] {
        auto* made = new test_support::ScratchDirectory;
        tool_base::Logger::setLogFilePath(made->path());
        return made;
    }();
    TestStart& start = test_start();
    if (const std::string test = running_test(); test != start.test) {
        tool_base::logger().drain(std::chrono::seconds(2));
        start = {test, test_support::read_text(directory->path() + "/through.log").size()};
    }
    return directory->path();
}

// The running test's records whose text holds `part`.
inline std::vector<std::string> records_with(const std::string& part) {
    tool_base::logger().drain(std::chrono::seconds(2));
    std::vector<std::string> found;
    const std::string text = test_support::read_text(log_directory() + "/through.log");
    std::istringstream lines(text.substr(std::min(test_start().offset, text.size())));
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace relay_test
