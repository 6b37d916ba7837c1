#pragma once
// What the report plug-in's tests share: a program run beside the plug-in in a scratch root, its
// output lines, the records of its log files, and a search of everything it left for a secret.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

// The records of one log file. Lines that the file writer appends without a record (scope
// timings, crash records) end the message of the record before them.
inline std::vector<LogRecordSeen> records_of_file(const std::string& name,
                                                  const std::string& text) {
    std::vector<LogRecordSeen> records;
    constexpr std::string_view kHeader = "global ident: ";
    constexpr std::string_view kRank = "    \"rank\": \"";
    std::size_t at = text.starts_with(kHeader) ? 0 : text.find("\n" + std::string(kHeader));
    while (at != std::string::npos) {
        if (text[at] == '\n') ++at;
        const std::size_t next = text.find("\n" + std::string(kHeader), at);
        const std::string_view record(text.data() + at,
                                      (next == std::string::npos ? text.size() : next) - at);
        const std::size_t rank_at = record.find(kRank);
        const std::size_t block_end = record.find("\n}\n");
        if (rank_at != std::string_view::npos && block_end != std::string_view::npos) {
            const std::size_t rank_start = rank_at + kRank.size();
            LogRecordSeen seen{
                name,
                std::string(record.substr(rank_start, record.find('"', rank_start) - rank_start)),
                std::string(record.substr(block_end + 3))};
            const std::size_t end = seen.message.find("\n\n\n");
            if (end != std::string::npos) seen.message.resize(end);
            records.push_back(std::move(seen));
        }
        at = next;
    }
    return records;
}

// Every record of the log files below the root.
inline std::vector<LogRecordSeen> log_records(const std::string& root) {
    std::vector<LogRecordSeen> records;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !entry.path().filename().string().starts_with("exec."))
            continue;
        for (auto& record : records_of_file(entry.path().filename().string(),
                                            test_support::read_text(entry.path().string())))
            records.push_back(std::move(record));
    }
    return records;
}

// Runs the program and collects its standard output and standard error together.
inline test_support::ProcessOutput run_capture_both(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    test_support::ProcessOutput result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (spawned == 0) ::waitpid(pid, &result.status, 0);
    return result;
}

// Runs the program with the scratch root and the arguments; collects its output (both streams)
// and records.
inline HostRun run_in_root(const test_support::ScratchDirectory& root, const std::string& program,
                           const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {program, "--rooting-directory=" + root.path(),
                                     "--log-level=info", "--console-log=1"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = run_capture_both(argv);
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
