#pragma once
// What the report plug-in's tests share: a program run beside the plug-in in a scratch root, its
// output lines, the records of its log files, and a search of everything it left for a secret.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "log_file_reader.hpp"
#include "test_process.hpp"
#include "test_support.hpp"

namespace fault_report_test {

// A public key as the crash-report service hands them out; no output of a run may show it.
inline const std::string kDsnKey = "9b8c7d6e5f4a39281706f5e4d3c2b1a0";

struct LogRecordSeen {
    std::string file;
    std::string rank;
    std::string message;
};

struct HostRun {
    int status = -1;
    std::string out;
    std::vector<std::string> lines;
    std::vector<LogRecordSeen> records;

    // The texts after "<label> " of the lines with that label, in order.
    std::vector<std::string> all(const std::string& label) const {
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.starts_with(label + " ")) found.push_back(line.substr(label.size() + 1));
        return found;
    }
    std::string first(const std::string& label) const {
        const auto found = all(label);
        return found.empty() ? "<no " + label + " line>" : found.front();
    }
    // The messages of the records of the level ("ERROR", "INFO", ...) that hold the text.
    std::vector<std::string> records_with(const std::string& rank, const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& record : records)
            if (record.rank == rank && record.message.find(text) != std::string::npos)
                found.push_back(record.message);
        return found;
    }
};

// Every record of the log files below the root.
inline std::vector<LogRecordSeen> log_records(const std::string& root) {
    std::vector<LogRecordSeen> records;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !entry.path().filename().string().starts_with("exec."))
            continue;
        auto file = test_support::read_log_records(test_support::read_text(entry.path().string()));
        EXPECT_TRUE(file.has_value()) << entry.path();
        if (!file) continue;
        for (const auto& record : file->records)
            records.push_back(
                {entry.path().filename().string(), record.rank, std::string(record.message)});
    }
    return records;
}

// Runs the program with the scratch root and the arguments; collects its output and records.
inline HostRun run_in_root(const test_support::ScratchDirectory& root, const std::string& program,
                           const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {program, "--rooting-directory=" + root.path(),
                                     "--log-level=info", "--console-log=1"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = test_support::run_capture(argv);
    HostRun run;
    run.status = result.status;
    run.out = result.out;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    run.records = log_records(root.path());
    return run;
}

// The log directory of a run in the scratch root.
inline std::string log_directory(const test_support::ScratchDirectory& root) {
    return root.path() + "/shared-file-system/virav-data-root/log";
}

// The files below the directory whose bytes hold the text.
inline std::vector<std::string> files_holding(const std::string& directory,
                                              const std::string& text) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file() &&
            test_support::read_text(entry.path().string()).find(text) != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

}  // namespace fault_report_test
