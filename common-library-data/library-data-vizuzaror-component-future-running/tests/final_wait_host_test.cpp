/*
 * Runs a host program with two plug-ins as a child process and judges the final wait from outside,
 * by the lines it printed and the log files it left. The printed lines give the end time of each
 * task, the time the wait returned and the identities handed out. The log files, collected by
 * all_records from a scratch directory, then show where the one deliberate failure was recorded
 * and that the host logged the wait once.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "log_file_reader.hpp"
#include "test_process.hpp"
#include "test_support.hpp"

namespace {

// The records of every log file below the root, with the file each came from.
std::vector<std::pair<std::string, test_support::LogFileRecord>> all_records(
    const std::string& root, std::vector<test_support::LogFile>& keep) {
    std::vector<std::pair<std::string, test_support::LogFileRecord>> records;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !entry.path().filename().string().starts_with("exec."))
            continue;
        auto file = test_support::read_log_records(test_support::read_text(entry.path().string()));
        // A file that cannot be parsed fails the test but does not stop the walk, so the records
        // of the other files are still examined.
        EXPECT_TRUE(file.has_value()) << entry.path() << ": " << file.error();
        if (!file) continue;
        keep.push_back(*file);
        for (const auto& record : file->records)
            records.emplace_back(entry.path().filename().string(), record);
    }
    return records;
}

TEST(FinalWaitHost, TheWaitCoversTheTasksOfEveryLibraryAndLogsTheFailure) {
    const test_support::ScratchDirectory root;
    const auto run = test_support::run_capture(
        {TASK_PROBE_HOST, TASK_PROBE_PLUGIN_A, TASK_PROBE_PLUGIN_B,
         "--rooting-directory=" + root.path(), "--console-log=0", "--log-level=info"});
    // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED has to be tested first.
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << run.out;

    std::map<std::string, long long> done;
    // Stays at -1 when no wait line is printed, which then fails the comparison with the last end
    // time.
    long long returned = -1;
    std::vector<std::string> ids;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // The first word selects the form: "done name time", "wait what time result" or "ids"
        // followed by any number of identities. Lines that start otherwise are passed over.
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "done") {
            std::string name;
            long long at = 0;
            words >> name >> at;
            done[name] = at;
        } else if (word == "wait") {
            std::string what, result;
            words >> what >> returned >> result;
            EXPECT_EQ(result, "0") << line;
        } else if (word == "ids") {
            for (std::string id; words >> id;) ids.push_back(id);
        }
    }
    // One counter for the host and both plug-ins, from the process's first identity on.
    EXPECT_EQ(ids, (std::vector<std::string>{"+send-0", "+send-1", "+send-2", "+send-3"}));
    // Five entries together with the five names below leave no room for another task. Stopping
    // here also keeps max_element from being dereferenced on an empty map.
    ASSERT_EQ(done.size(), 5u) << run.out;
    for (const char* name :
         {"a-short", "b-long", "b-spawner-child-0", "b-spawner-child-1", "b-spawner-child-2"})
        EXPECT_TRUE(done.count(name)) << name << "\n" << run.out;
    const long long last = std::max_element(done.begin(), done.end(), [](auto& x, auto& y) {
                               return x.second < y.second;
                           })->second;
    EXPECT_GE(returned, last) << run.out;
    // The spawner's child outlives b-long, so a wait that ended with b-long would have returned
    // before the last end time found above.
    EXPECT_GT(done["b-spawner-child-0"], done["b-long"]);

    // The failure, as an error record of the spawn bridge's wrapper and one of the task center,
    // where the task was seen to end; the final wait's two info records in the host's file.
    std::vector<test_support::LogFile> files;
    std::vector<std::string> failure_files;
    std::size_t wait_start = 0, wait_end = 0, errors = 0;
    for (const auto& [file_name, record] : all_records(root.path(), files)) {
        if (record.rank == "ERROR") ++errors;
        if (record.message.find(", probe task failed on purpose,") != std::string_view::npos) {
            EXPECT_EQ(record.rank, "ERROR");
            EXPECT_TRUE(record.message.starts_with("CrateError, 1:\n[\n")) << record.message;
            // Cuts the line number off the source position, as in "async/src/spawned_task.cpp:7",
            // so that edits to that source do not break the comparison.
            failure_files.push_back(record.file.substr(0, record.file.rfind(':')));
        }
        const bool host_file = file_name.find(".libplugin-") == std::string::npos;
        if (record.message == "wait_on_generic_10 get_next_join_future_10: ()" && host_file)
            ++wait_start;
        if (record.message.starts_with("take_wait_on_future_10, running at ") && host_file)
            ++wait_end;
    }
    // Directory iteration has no fixed order. Sorted, const_run_time_10.cpp comes before either
    // name accepted for the second entry, so the indexes below are stable.
    std::sort(failure_files.begin(), failure_files.end());
    ASSERT_EQ(failure_files.size(), 2u);
    // The sleeps and the spawner ended well: their tasks wrote no record.
    EXPECT_EQ(errors, 2u);
    EXPECT_EQ(failure_files[0], "async/src/const_run_time_10.cpp");
    EXPECT_TRUE(failure_files[1] == "async/src/spawned_task.cpp" ||
                failure_files[1] == "async/src/const_task_center.cpp")
        << failure_files[1];
    EXPECT_EQ(wait_start, 1u);
    EXPECT_EQ(wait_end, 1u);
}

}  // namespace
