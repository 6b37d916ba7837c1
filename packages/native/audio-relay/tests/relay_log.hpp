#pragma once
// The test process's relay log: through.log in a scratch directory, fixed at the first record.

#include <chrono>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "tool_base/logger.hpp"

namespace relay_test {

inline const std::string& log_directory() {
    static test_support::ScratchDirectory* directory = [] {
        auto* made = new test_support::ScratchDirectory;
        tool_base::Logger::setLogFilePath(made->path());
        return made;
    }();
    return directory->path();
}

// The records written so far whose text holds `part`.
inline std::vector<std::string> records_with(const std::string& part) {
    tool_base::logger().drain(std::chrono::seconds(2));
    std::vector<std::string> found;
    std::istringstream lines(test_support::read_text(log_directory() + "/through.log"));
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace relay_test
