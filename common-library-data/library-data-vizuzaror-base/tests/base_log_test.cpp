// The logger as a fresh process sees it: each case runs the log probe with its own work root and
// reads back the log file and the standard output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "log_file_reader.hpp"
#include "test_process.hpp"
#include "test_support.hpp"

namespace {

using test_support::LogFileRecord;
using ::testing::HasSubstr;
using ::testing::Not;

// The record target expected in front of the source position when a busy-lock error is printed;
// the adjacent literals join into one string.
constexpr std::string_view kBusyTarget =
    "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_system_trait::"
    "trait_read_lock_async";

// What one finished probe process left behind: its exit status and output, and the paths of its
// log files.
struct ProbeRun {
    test_support::ProcessOutput output;
    std::vector<std::filesystem::path> files;  // every file below the work root's "log"
};

// Starts the probe with the scenario first, then the work root, then the extra settings. The files
// are listed only after the process has ended, so nothing is being written while they are read.
// Their order is whatever the directory walk yields, so a test with more than one file must tell
// them apart by path.
ProbeRun run_probe(const test_support::ScratchDirectory& root, const std::string& scenario,
                   const std::vector<std::string>& settings) {
    std::vector<std::string> argv = {LOG_PROBE, scenario, "--rooting-directory=" + root.path()};
    argv.insert(argv.end(), settings.begin(), settings.end());
    ProbeRun run;
    run.output = test_support::run_capture(argv);
    const std::string log_root = root.path() + "/shared-file-system/virav-data-root/log";
    // Without this check the directory walk would throw for a probe that made no log directory;
    // this way the list stays empty and the test's own size check reports it.
    if (std::filesystem::exists(log_root))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(log_root))
            if (entry.is_regular_file()) run.files.push_back(entry.path());
    return run;
}

// The error is read only when the expectation fails, since the streamed part is not evaluated
// otherwise. A file that can't be parsed gives an empty LogFile, so the caller's record count
// fails as well instead of the process ending.
test_support::LogFile read_file(const std::filesystem::path& file) {
    auto read = test_support::read_log_records(test_support::read_text(file.string()));
    EXPECT_TRUE(read.has_value()) << read.error();
    return read.value_or(test_support::LogFile{});
}

// Today at the framework's fixed offset, +08:00.
std::string today_at_offset() {
    // Adding eight hours before rounding down to days gives the calendar day at the offset: 17:00
    // UTC on the 1st becomes 01:00 on the 2nd, so the 2nd is returned.
    const auto now = std::chrono::system_clock::now() + std::chrono::hours(8);
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(now)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

TEST(BaseLog, RecordsCarryTheirCountersBlockAndMessage) {
    test_support::ScratchDirectory root;
    // The day is taken before and after the run, because midnight may pass in between and the file
    // name may carry either date.
    const std::string day_before = today_at_offset();
    const ProbeRun run = run_probe(root, "basic", {"--console-log=0", "--log-level=debug"});
    const std::string day_after = today_at_offset();
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    // The match keeps iterators into this string, so it must be a named variable that outlives the
    // use of the groups.
    const std::string name = run.files[0].filename().string();
    std::smatch match;
    ASSERT_TRUE(
        std::regex_match(name, match, std::regex(R"(exec\.log_probe\.(\d+)\.log\.(.+)\.txt)")))
        << name;
    // The first group is the process id, which comes back in every record's process text below;
    // the second is the day.
    const std::string pid = match[1];
    EXPECT_THAT(match[2].str(), ::testing::AnyOf(day_before, day_after));

    const test_support::LogFile file = read_file(run.files[0]);
    const auto& records = file.records;
    ASSERT_EQ(records.size(), 4u);
    // The set-up record shows the work root with symbolic links resolved, so the scratch path is
    // resolved the same way before comparing.
    const std::string canonical_root = std::filesystem::canonical(root.path()).string();
    // The set-up itself writes the first record, which is why four records are expected although
    // the probe adds only three.
    EXPECT_THAT(records[0].message,
                ::testing::MatchesRegex("log build result: Ok\\(\\(\\)\\), level: Debug, " +
                                        canonical_root +
                                        "/shared-file-system/virav-data-root, micro sec\\(s\\): "
                                        "[0-9]+ \\| test2"));
    EXPECT_THAT(records[0].file, ::testing::StartsWith("src/logging/base_log_builder.cpp:"));
    EXPECT_EQ(records[1].message, "first record 1");
    EXPECT_THAT(records[1].file, ::testing::StartsWith("tests/probe/log_probe.cpp:"));
    EXPECT_EQ(records[2].message, "debug record counted");
    EXPECT_EQ(records[3].message, "multi\nline");
    const std::vector<std::string> ranks = {"INFO", "INFO", "DEBUG", "ERROR"};
    // Nothing is filtered in this run, so all four counters move together and equal the record's
    // position: the third record has 2 in each of them.
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].rank, ranks[i]);
        EXPECT_EQ(records[i].global_ident, i);
        EXPECT_EQ(records[i].global_visible_ident, i);
        EXPECT_EQ(records[i].plugin_ident, i);
        EXPECT_EQ(records[i].plugin_visible_ident, i);
        EXPECT_EQ(records[i].proc, pid + "-main-" + pid + "-log_probe");
        EXPECT_THAT(records[i].time,
                    ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"
                                            "\\.[0-9]{6}\\+0800"));
    }
    // The trace record was never rendered, the debug record once.
    EXPECT_THAT(run.output.out, HasSubstr("rendered: 1\n"));
    // With the console log off, the header text that starts a record must not reach the output.
    EXPECT_THAT(run.output.out, Not(HasSubstr("global ident: ")));
}

TEST(BaseLog, ConsoleLogPrintsEachRecordAsTheFileHoldsIt) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "basic", {"--console-log=1", "--log-level=info"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    const std::string text = test_support::read_text(run.files[0].string());
    // At info, the debug record is not even rendered.
    EXPECT_THAT(run.output.out, HasSubstr("rendered: 0\n"));
    // The set-up, the info and the error record; the debug record is below the level.
    EXPECT_EQ(test_support::count_of(run.output.out, "global ident: "), 3u);
    // Cuts the file into records, each running from one header to the next. Searching from at + 1
    // skips the header the piece starts with, and the last piece runs to the end of the file. Each
    // piece must be in the output unchanged, line breaks included.
    for (std::size_t at = 0, next; at < text.size(); at = next) {
        next = text.find("global ident: ", at + 1);
        if (next == std::string::npos) next = text.size();
        EXPECT_THAT(run.output.out, HasSubstr(text.substr(at, next - at)));
    }
}

TEST(BaseLog, OutsideRecordsAreFilteredButCounted) {
    test_support::ScratchDirectory root;
    // Level trace lets records of every rank through, so whatever is absent from the file was
    // removed by the outside filter and not by the level.
    const ProbeRun run = run_probe(root, "outside", {"--console-log=0", "--log-level=trace"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    const test_support::LogFile file = read_file(run.files[0]);
    const auto& records = file.records;
    ASSERT_EQ(records.size(), 4u);
    struct Expected {
        std::uint64_t ident, visible;
        std::string message, file, rank;
    };
    // The set-up record has number 0. The kept records have 3, 4 and 6, so 1, 2 and 5 were used up
    // by filtered ones, while the visible counters run on as 1, 2, 3 without a gap.
    const std::vector<Expected> expected = {
        {3, 1, "kept outside warn", "tokio/src/runtime.cpp:7", "WARN"},
        {4, 2, "kept outside error", "deb.debian.org/x/collector.cpp:7", "ERROR"},
        {6, 3, "record without file", ":0", "WARN"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Index 0 is the set-up record, so the expected rows start one later.
        const LogFileRecord& record = records[i + 1];
        EXPECT_EQ(record.global_ident, expected[i].ident);
        EXPECT_EQ(record.plugin_ident, expected[i].ident);
        EXPECT_EQ(record.global_visible_ident, expected[i].visible);
        EXPECT_EQ(record.plugin_visible_ident, expected[i].visible);
        EXPECT_EQ(record.message, expected[i].message);
        EXPECT_EQ(record.file, expected[i].file);
        EXPECT_EQ(record.rank, expected[i].rank);
    }
}

TEST(BaseLog, RefusedSetUpAndEmptySinkAreReportedWhileOtherSinksWrite) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "refused", {"--console-log=0"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    const std::string text = test_support::read_text(run.files[0].string());
    // Two records (the set-up's and the probe's), each failing once in the empty slot.
    EXPECT_EQ(test_support::count_of(text, "log closure_call error: "), 2u);
    // These errors reach the output even though the console log is off.
    EXPECT_EQ(test_support::count_of(run.output.out, "log closure_call error: "), 2u);
    EXPECT_THAT(run.output.out, HasSubstr("pointer is null"));
    // The refusal does not stop the logging: its error text is itself written to the file as the
    // result of the set-up, and the probe's later record follows it.
    EXPECT_THAT(text, HasSubstr("log build result: Err(CrateError, 1: ["));
    EXPECT_THAT(text, HasSubstr("set_boxed_logger failed: SetLoggerError(())"));
    EXPECT_THAT(text, HasSubstr("\nafter the refused set-up\n\n\n"));
}

TEST(BaseLog, RecordsOfThreadsRacingTheSetUpAreAllWritten) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "race", {"--console-log=0"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    const test_support::LogFile file = read_file(run.files[0]);
    const auto& records = file.records;
    // The set-up record plus 200 records from each of 8 threads, 1601 in all.
    ASSERT_EQ(records.size(), 1u + 8 * 200);
    // However the threads race, the set-up record comes first in the file and takes number 0.
    EXPECT_THAT(records[0].message, HasSubstr("log build result: Ok(())"));
    EXPECT_EQ(records[0].plugin_ident, 0u);
    std::set<std::string_view> messages;
    std::set<std::uint64_t> plugin_idents, global_idents;
    for (const auto& record : records) {
        messages.insert(record.message);
        plugin_idents.insert(record.plugin_ident);
        global_idents.insert(record.global_ident);
    }
    // As many different messages as records means that none was written twice; together with the
    // count above, none was lost.
    EXPECT_EQ(messages.size(), records.size());
    // Every number from 0 on is used once.
    for (const auto* idents : {&plugin_idents, &global_idents}) {
        // 1601 different unsigned numbers with 1600 as the largest leave no room for a gap, so 0
        // to 1600 are all used.
        EXPECT_EQ(idents->size(), records.size());
        EXPECT_EQ(*idents->rbegin(), records.size() - 1);
    }
}

TEST(BaseLog, UnwritableFileLosesTheRecordAndPrintsWhy) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "blocked", {"--console-log=0"});
    // A record that can't be written must not make the probe fail; the reason is printed to the
    // output even with the console log off.
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    EXPECT_THAT(run.output.out, HasSubstr("append_to_file_result error"));
    EXPECT_THAT(run.output.out, HasSubstr("src/logging/base_log_builder_writers.cpp:"));
    // Searches the whole work root and not just the listed log files, so the record would be found
    // wherever it had ended up. An empty listing means that no file holds it.
    const std::string listing =
        test_support::run_command("grep -r 'this record is lost' '" + root.path() + "'");
    EXPECT_EQ(listing, "");
}

TEST(BaseLog, RemovedLogDirectoryIsMadeAgainByTheNextRecord) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "removed", {"--console-log=0"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    const test_support::LogFile file = read_file(run.files[0]);
    const auto& records = file.records;
    // The file is new and holds just the record written after the removal; the earlier ones went
    // with the directory.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "after the directory was removed");
    // The counters live in the process and not in the file, so they go on across the loss: numbers
    // 0 and 1 were used before the removal.
    EXPECT_EQ(records[0].plugin_ident, 2u);
}

TEST(BaseLog, ReplacedLogDirectoryTakesTheRecordsThatFollow) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "replaced", {"--console-log=0"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    // One file is in the directory that was moved aside and one in its replacement; both lie below
    // the log root, so the walk finds both.
    ASSERT_EQ(run.files.size(), 2u);
    // Messages are copied into strings, because the LogFile they come from is gone after each pass
    // of the outer loop.
    std::vector<std::string> in_new, in_moved;
    for (const auto& path : run.files)
        for (const LogFileRecord& record : read_file(path).records)
            (path.parent_path().string().ends_with(".moved") ? in_moved : in_new)
                .emplace_back(record.message);
    // Both later records must be in the new directory, in this order and with nothing else, so a
    // file handle kept open on the moved file would fail here.
    EXPECT_THAT(in_new,
                ::testing::ElementsAre("after the directory was replaced", "and once more"));
    // The moved file may hold earlier records, but none written after the replacement.
    EXPECT_THAT(in_moved, Not(::testing::Contains(HasSubstr("directory was replaced"))));
}

TEST(ScopeTimer, WritesItsCostToFileAndConsole) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "scope", {"--console-log=0"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    const std::string text = test_support::read_text(run.files[0].string());
    // The name is optional in the pattern, so it matches both the named timer and the one that
    // leaves nothing between the colon and the comma.
    const std::regex line("scope: (probe scope)?, cost: [0-9.]+ [a-z]+\\(s\\)\n");
    // Counts the matches by walking the iterator to its end: exactly two cost lines may be in the
    // file.
    EXPECT_EQ(
        std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()),
        2);
    EXPECT_THAT(text, HasSubstr("scope: , cost: "));
    // The costs go to the output as well, although the console log is off.
    EXPECT_THAT(run.output.out, HasSubstr("scope: , cost: "));
    EXPECT_THAT(run.output.out, HasSubstr("scope: probe scope, cost: "));
    EXPECT_THAT(run.output.out, ::testing::ContainsRegex("elapsed: [0-9.]+ (sec|min)\\(s\\)\n"));
}

TEST(BaseLog, RecordsBeforeTheLoggerAreWrittenOnceItIsInstalled) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "kept", {"--console-log=0", "--log-level=debug"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    const test_support::LogFile file = read_file(run.files[0]);
    const auto& records = file.records;
    ASSERT_EQ(records.size(), 3u);
    // A record made before the set-up is kept and written ahead of the set-up record, with its own
    // rank.
    EXPECT_EQ(records[0].message, "kept before the logger");
    EXPECT_EQ(records[0].rank, "WARN");
    EXPECT_THAT(records[1].message, HasSubstr("log build result: Ok(())"));
    EXPECT_EQ(records[2].message, "after the set-up");
    // The numbers follow the order in the file, so the early record has 0 and the set-up record
    // only 1.
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].plugin_ident, i);
}

// The busy-lock error of the blocking lock access is a record of the library's logger: before the
// logger exists it shows on standard error and is written to the file once the logger is there;
// after that it goes to the file only.
TEST(BaseLog, BusyLockErrorsAreRecordsOfTheLogFile) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "async", {"--console-log=0"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    // The captured output includes standard error, where the early record appears. The second busy
    // lock comes after the set-up and must not show here, so a count of 2 would mean it was
    // printed too.
    EXPECT_EQ(test_support::count_of(run.output.out, "TryLockError"), 1u) << run.output.out;
    EXPECT_THAT(run.output.out, HasSubstr("[ERROR] " + std::string(kBusyTarget) +
                                          " vizuzaror_base/async/trait_read_lock_async.hpp:"));
    ASSERT_EQ(run.files.size(), 1u);
    const test_support::LogFile file = read_file(run.files[0]);
    // The pointers refer into file.records, so file has to stay alive and unchanged while they are
    // used.
    std::vector<const LogFileRecord*> busy;
    for (const auto& record : file.records)
        if (record.message == "TryLockError(\n    (),\n)") busy.push_back(&record);
    ASSERT_EQ(busy.size(), 2u);
    for (const LogFileRecord* record : busy) {
        EXPECT_EQ(record->rank, "ERROR");
        EXPECT_THAT(record->file,
                    ::testing::StartsWith("vizuzaror_base/async/trait_read_lock_async.hpp:"));
    }
    // The one from before the logger comes first, ahead of the set-up record.
    EXPECT_EQ(busy[0]->plugin_ident, 0u);
    // Only the order is compared, since the set-up record takes a number between the two.
    EXPECT_GT(busy[1]->plugin_ident, busy[0]->plugin_ident);
}

TEST(BaseLog, AContendedCostMeterLogsItsBusyLockToTheFile) {
    test_support::ScratchDirectory root;
    const ProbeRun run = run_probe(root, "contended", {"--console-log=0"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    ASSERT_EQ(run.files.size(), 1u);
    const test_support::LogFile file = read_file(run.files[0]);
    const auto busy = std::find_if(file.records.begin(), file.records.end(), [](const auto& r) {
        return r.message == "TryLockError(\n    (),\n)";
    });
    // Must stop the test when nothing was found, because the next line reads through the iterator.
    // Only the first such record is looked at, so further busy-lock records are allowed.
    ASSERT_NE(busy, file.records.end());
    EXPECT_EQ(busy->rank, "ERROR");
}

}  // namespace
