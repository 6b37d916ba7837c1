#pragma once
// The standard output of a shell command, for comparing our figures with the system's tools.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace system_test {

// None when the command could not run or did not exit with 0.
inline std::optional<std::string> shell_output(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return text;
}

// The blank-separated words of each line.
inline std::vector<std::vector<std::string>> words_by_line(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;) row.push_back(word);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Whether a figure that moves while it is read lies between a reading before and a reading after
// ours, give or take the slack.
inline bool between_readings(double ours, double before, double after, double slack) {
    return ours >= std::min(before, after) - slack && ours <= std::max(before, after) + slack;
}

}  // namespace system_test
