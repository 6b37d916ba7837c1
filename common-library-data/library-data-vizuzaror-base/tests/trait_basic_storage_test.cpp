// Record storage as processes see it: each case runs the storage probe with its own work root
// and reads the record files back from disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_process.hpp"
#include "test_support.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string storage_directory(const test_support::ScratchDirectory& root) {
    return root.path() + "/shared-file-system/virav-data-root/cached-data/trait-storage";
}

std::string record_path(const test_support::ScratchDirectory& root) {
    return storage_directory(root) + "/probe-record/ProbeRecord-1.0.json.txt";
}

test_support::ProcessOutput run_storage_probe(const test_support::ScratchDirectory& root,
                                              const std::string& scenario) {
    return test_support::run_capture(
        {STORAGE_PROBE, scenario, "--rooting-directory=" + root.path(), "--console-log=0"});
}

std::vector<std::string> lines_of(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        if (std::string line = text.substr(from, end - from); line.starts_with(prefix))
            lines.push_back(line);
    return lines;
}

std::string stored_id(const std::string& path) {
    return nlohmann::ordered_json::parse(test_support::read_text(path))["m_device_id"];
}

// Everything the probe's libraries logged, from every log file below the root.
std::string all_logs(const test_support::ScratchDirectory& root) {
    return test_support::run_command(
        "find '" + root.path() + "/shared-file-system/virav-data-root/log' -type f -exec cat {} +");
}

TEST(TraitBasicStorage, WritesAtMostOnceInSixtySecondsPerFile) {
    test_support::ScratchDirectory root;
    const auto run = run_storage_probe(root, "throttle");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> expected = {"one at 1000: Written",
                                               "two at 1059: Throttled",
                                               "stored: one",
                                               "two at 1060: Written",
                                               "stored: two",
                                               "next at 1061: Written",
                                               "stored: two",
                                               "three at 900: Throttled",
                                               "three at 1119: Throttled",
                                               "three at 1120: Written",
                                               "stored: three",
                                               "other at 2000: Err",
                                               "other at 2001: Written",
                                               "stored: other"};
    std::vector<std::string> transcript;
    for (const auto& line : lines_of(run.out, ""))
        if (line.find(" at ") != std::string::npos || line.starts_with("stored: "))
            transcript.push_back(line);
    EXPECT_EQ(transcript, expected);
    EXPECT_EQ(stored_id(storage_directory(root) + "/probe-record/ProbeRecord-2.0.json.txt"),
              "next");
}

TEST(TraitBasicStorage, MissingFileGivesTheEmptyRecordStoredAtOnce) {
    test_support::ScratchDirectory root;
    const auto first = run_storage_probe(root, "load");
    ASSERT_EQ(first.status, 0) << first.out;
    const auto ids = lines_of(first.out, "id: ");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_THAT(lines_of(first.out, "save after load: "),
                ElementsAre("save after load: Throttled"));
    const std::string text = test_support::read_text(record_path(root));
    EXPECT_EQ(text,
              "{\n    \"m_device_id\": \"" + ids[0].substr(4) + "\",\n    \"m_blob\": \"\"\n}");
    EXPECT_THAT(all_logs(root), HasSubstr("ProbeRecord load_from_file_result error: "));

    // The next process reads the stored record back.
    const auto second = run_storage_probe(root, "load");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(lines_of(second.out, "id: "), ids);
    // Nothing else was left beside the record.
    EXPECT_EQ(test_support::run_command("ls '" + storage_directory(root) + "/probe-record'"),
              "ProbeRecord-1.0.json.txt\n");
}

TEST(TraitBasicStorage, InvalidRecordFileIsKeptAsideBeforeItIsReplaced) {
    for (const std::string& content :
         {std::string("{}"), std::string("{\"m_device_id\": 1}"), std::string("\xff\xfe not text"),
          std::string("{\"m_device_id\": \"x\", \"m_blob\": \"\"} 1")}) {
        test_support::ScratchDirectory root;
        std::filesystem::create_directories(storage_directory(root) + "/probe-record");
        test_support::write_text(record_path(root), content);
        const auto run = run_storage_probe(root, "load");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto ids = lines_of(run.out, "id: ");
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(stored_id(record_path(root)), ids[0].substr(4));
        std::vector<std::string> aside;
        for (const auto& entry :
             std::filesystem::directory_iterator(storage_directory(root) + "/probe-record"))
            if (entry.path().filename().string().starts_with("ProbeRecord-1.0.json.txt.corrupt-"))
                aside.push_back(entry.path().string());
        ASSERT_EQ(aside.size(), 1u) << content;
        EXPECT_EQ(test_support::read_text(aside[0]), content);
        EXPECT_THAT(all_logs(root),
                    HasSubstr("ProbeRecord record file kept aside as: " + aside[0]));
    }
}

TEST(TraitBasicStorage, UnreadableRecordFileIsLeftInPlace) {
    test_support::ScratchDirectory root;
    // A directory where the file should be: it exists but cannot be read as a file.
    std::filesystem::create_directories(record_path(root));
    const auto run = run_storage_probe(root, "load");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(lines_of(run.out, "id: ").size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(record_path(root)));
    const std::string logs = all_logs(root);
    EXPECT_THAT(logs, HasSubstr("ProbeRecord load_from_file error: "));
    EXPECT_THAT(logs, HasSubstr("the record file cannot be read and is left in place"));
}

TEST(TraitBasicStorage, RacingFirstLoadsShareOneRecord) {
    test_support::ScratchDirectory root;
    const auto run = run_storage_probe(root, "race");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto ids = lines_of(run.out, "id: ");
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u) << run.out;
    EXPECT_EQ("id: " + stored_id(record_path(root)), ids[0]);
}

// The files beside the record whose names begin with the record's and ".corrupt-".
std::vector<std::string> kept_aside(const test_support::ScratchDirectory& root) {
    std::vector<std::string> aside;
    for (const auto& entry :
         std::filesystem::directory_iterator(storage_directory(root) + "/probe-record"))
        if (entry.path().filename().string().starts_with("ProbeRecord-1.0.json.txt.corrupt-"))
            aside.push_back(entry.path().string());
    return aside;
}

// Ten processes of eight threads each load at once, twenty rounds on a fresh root: every caller
// of a round gets the one identity that is on disk, and a corrupt file is kept aside once.
TEST(TraitBasicStorage, RacingProcessesShareOneRecordOnAMissingOrCorruptFile) {
    constexpr int kRounds = 20;
    constexpr int kProcesses = 10;
    for (const bool corrupt : {false, true}) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE((corrupt ? "corrupt, round " : "missing, round ") + std::to_string(round));
            test_support::ScratchDirectory root;
            if (corrupt) {
                std::filesystem::create_directories(storage_directory(root) + "/probe-record");
                test_support::write_text(record_path(root), "{\"m_device_id\": 1}");
            }
            std::vector<test_support::ProcessOutput> runs(kProcesses);
            {
                std::vector<std::jthread> starters;
                for (auto& run : runs)
                    starters.emplace_back([&root, &run] { run = run_storage_probe(root, "race"); });
            }
            std::set<std::string> ids;
            for (const auto& run : runs) {
                ASSERT_EQ(run.status, 0) << run.out;
                const auto lines = lines_of(run.out, "id: ");
                ASSERT_EQ(lines.size(), 8u) << run.out;
                ids.insert(lines.begin(), lines.end());
            }
            ASSERT_EQ(ids.size(), 1u) << testing::PrintToString(ids);
            EXPECT_EQ("id: " + stored_id(record_path(root)), *ids.begin());
            EXPECT_EQ(kept_aside(root).size(), corrupt ? 1u : 0u);
        }
    }
}

// Where the record's directory should be stands a plain file: nothing can be stored, and every
// thread of the process gets the first identity made, the failure logged once.
TEST(TraitBasicStorage, UnstorableRecordGivesOneIdentityPerProcessLoggedOnce) {
    test_support::ScratchDirectory root;
    std::filesystem::create_directories(storage_directory(root));
    test_support::write_text(storage_directory(root) + "/probe-record", "not a directory");
    std::set<std::string> all;
    for (int process = 0; process < 2; ++process) {
        const auto run = run_storage_probe(root, "race");
        ASSERT_EQ(run.status, 0) << run.out;
        const auto lines = lines_of(run.out, "id: ");
        ASSERT_EQ(lines.size(), 8u) << run.out;
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 1u) << run.out;
        all.insert(lines.begin(), lines.end());
    }
    EXPECT_EQ(all.size(), 2u) << "each process makes its own";
    EXPECT_EQ(test_support::count_of(all_logs(root), "ProbeRecord load_from_file error: "), 2u);
}

// A writer killed in the middle of its saves leaves one of its records whole, never a torn one.
// The test watches the file while the writer saves by turns and kills it the moment the file
// shows a size other than a whole record's, or after a second of watching.
TEST(TraitBasicStorage, KilledWriterLeavesTheOldOrTheNewRecord) {
    test_support::ScratchDirectory root;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string root_arg = "--rooting-directory=" + root.path();
    std::string probe = STORAGE_PROBE, scenario = "writer", console = "--console-log=0";
    std::vector<char*> argv = {probe.data(), scenario.data(), root_arg.data(), console.data(),
                               nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    FILE* out = ::fdopen(fds[0], "r");
    char line[256] = {};
    while (std::fgets(line, sizeof line, out) && !std::string_view(line).starts_with("saved ")) {
    }
    ASSERT_TRUE(std::string_view(line).starts_with("saved 0")) << line;
    const std::string path = record_path(root);
    const auto whole_size = std::filesystem::file_size(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::uintmax_t seen = whole_size;
    while (seen == whole_size && std::chrono::steady_clock::now() < deadline) {
        std::error_code ignored;
        seen = std::filesystem::file_size(path, ignored);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fclose(out);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(seen, whole_size) << "the record file was seen torn";

    const auto record =
        nlohmann::ordered_json::parse(test_support::read_text(path), nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << "torn record";
    const std::string id = record["m_device_id"];
    ASSERT_TRUE(id == "A" || id == "B") << id;
    EXPECT_EQ(record["m_blob"].get<std::string>(), std::string(1 << 20, id == "A" ? 'a' : 'b'));
}

}  // namespace
