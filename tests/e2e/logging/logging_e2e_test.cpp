// One host and two plug-ins in one process, all logging at once: each library writes its own
// file, the global counters run on across the libraries while each library's own counters start
// at 0, and every record of the eight threads per library reads back whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "log_file_reader.hpp"
#include "test_process.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/platform_constants.hpp"

namespace {

using test_support::LogFileRecord;
using ::testing::HasSubstr;

constexpr int kThreads = 8;
constexpr int kCount = 10000;

std::string library_file_name(const std::string& letter) {
    return "libplugin-logging-" + letter + "-" + std::string(vizuzaror_base::kTargetTriple) +
           std::string(vizuzaror_base::kSharedLibrarySuffix);
}

// One run of the host: its output and the records of each of its log files, by file name.
struct HostRun {
    test_support::ScratchDirectory root;
    test_support::ProcessOutput output;
    std::map<std::string, test_support::LogFile> files;  // by file name
    std::map<std::string, std::string> paths;            // file name to path

    // The records of the file named "exec.logging-host.<pid>" + ("." + library) + ".log.<day>.txt".
    const std::vector<LogFileRecord>& file_of(const std::string& library) const {
        static const std::vector<LogFileRecord> none;
        const std::string library_part = library.empty() ? std::string() : "." + library;
        for (const auto& [file, log] : files) {
            std::string_view name = file;
            if (!name.starts_with("exec.logging-host.")) continue;
            name.remove_prefix(std::string_view("exec.logging-host.").size());
            const std::size_t digits = name.find_first_not_of("0123456789");
            if (digits == 0 || digits == std::string_view::npos) continue;
            name.remove_prefix(digits);
            if (name.size() < 14) continue;
            // The day is "YYYY-MM-DD": ten characters.
            if (name ==
                library_part + ".log." + std::string(name.substr(name.size() - 14, 10)) + ".txt")
                return log.records;
        }
        ADD_FAILURE() << "no log file for '" << library << "'";
        return none;
    }
};

void each_library_writes_its_own_file(const HostRun& run) {
    EXPECT_EQ(run.files.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> libraries = {
        {"", "host"}, {library_file_name("a"), "logging_a"}, {library_file_name("b"), "logging_b"}};
    for (const auto& [library, tag] : libraries) {
        SCOPED_TRACE(tag);
        const auto& records = run.file_of(library);
        ASSERT_FALSE(records.empty());
        std::set<std::string_view> messages;
        std::set<std::uint64_t> plugin_idents, plugin_visible_idents;
        const std::string proc_end = library.empty() ? "-logging-host" : "-logging-host-" + library;
        for (const auto& record : records) {
            plugin_idents.insert(record.plugin_ident);
            plugin_visible_idents.insert(record.plugin_visible_ident);
            if (record.message.starts_with(tag + " thread ")) messages.insert(record.message);
            EXPECT_TRUE(record.proc.ends_with(proc_end)) << record.proc;
        }
        EXPECT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kCount));
        EXPECT_TRUE(messages.contains(tag + " thread 7 record " + std::to_string(kCount - 1)));
        // Each library counts its own records from 0, without gaps.
        for (const auto* idents : {&plugin_idents, &plugin_visible_idents}) {
            EXPECT_EQ(idents->size(), records.size());
            EXPECT_EQ(*idents->rbegin(), records.size() - 1);
        }
    }
}

void global_counters_run_on_across_libraries(const HostRun& run) {
    std::set<std::uint64_t> global, visible;
    std::size_t total = 0;
    for (const auto& [file, log] : run.files) {
        total += log.records.size();
        for (const auto& record : log.records) {
            global.insert(record.global_ident);
            visible.insert(record.global_visible_ident);
        }
    }
    for (const auto* idents : {&global, &visible}) {
        EXPECT_EQ(idents->size(), total);
        EXPECT_EQ(*idents->rbegin(), total - 1);
    }
    // The host's set-up record is the process's first; a plug-in's first record is its own
    // set-up record, first of the library but not of the process.
    const LogFileRecord& host_first = run.file_of("").front();
    EXPECT_EQ(host_first.global_ident, 0u);
    EXPECT_THAT(host_first.message, HasSubstr("log build result: Ok(())"));
    for (const std::string letter : {"a", "b"}) {
        const LogFileRecord& first = run.file_of(library_file_name(letter)).front();
        EXPECT_EQ(first.plugin_ident, 0u);
        EXPECT_GT(first.global_ident, 0u);
        EXPECT_THAT(first.message, HasSubstr("log build result: Ok(())"));
    }
}

void libraries_share_one_stored_record(const HostRun& run) {
    std::set<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        const std::string prefix = "record " + std::to_string(i) + ": ";
        const std::size_t at = run.output.out.find(prefix);
        ASSERT_NE(at, std::string::npos) << run.output.out;
        const std::size_t from = at + prefix.size();
        ids.insert(run.output.out.substr(from, run.output.out.find('\n', from) - from));
    }
    EXPECT_EQ(ids.size(), 1u);
}

// An outside reader: every JSON block of a plug-in's file parses with its four keys in order.
void python_reads_every_json_block(const HostRun& run) {
    const std::string script =
        "import json, sys\n"
        "n = 0\n"
        "lines = open(sys.argv[1], encoding='utf-8').read().split('\\n')\n"
        "for i, line in enumerate(lines):\n"
        "    if line.startswith('global ident: '):\n"
        "        block = '\\n'.join(lines[i + 1:i + 7])\n"
        "        assert list(json.loads(block)) == ['time', 'file', 'proc', 'rank'], block\n"
        "        n += 1\n"
        "print(n)\n";
    const std::string script_path = run.root / "read_blocks.py";
    test_support::write_text(script_path, script);
    const std::string library = library_file_name("a");
    for (const auto& [file, log] : run.files) {
        if (file.find(library) == std::string::npos) continue;
        EXPECT_EQ(
            test_support::run_command("python3 '" + script_path + "' '" + run.paths.at(file) + "'"),
            std::to_string(log.records.size()) + "\n");
    }
}

// The host's run takes most of the time, so one run serves every check.
TEST(LoggingAcrossLibraries, OneProcessThreeLibraries) {
    HostRun run;
    run.output = test_support::run_capture(
        {LOGGING_HOST, LOGGING_PLUGIN_A, LOGGING_PLUGIN_B, std::to_string(kCount),
         "--rooting-directory=" + run.root.path(), "--console-log=0", "--log-level=info"});
    ASSERT_EQ(run.output.status, 0) << run.output.out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             run.root.path() + "/shared-file-system/virav-data-root/log")) {
        if (!entry.is_regular_file()) continue;
        auto records =
            test_support::read_log_records(test_support::read_text(entry.path().string()));
        ASSERT_TRUE(records.has_value()) << entry.path() << ": " << records.error();
        run.files[entry.path().filename().string()] = std::move(*records);
        run.paths[entry.path().filename().string()] = entry.path().string();
    }
    {
        SCOPED_TRACE("own files");
        each_library_writes_its_own_file(run);
    }
    {
        SCOPED_TRACE("global counters");
        global_counters_run_on_across_libraries(run);
    }
    {
        SCOPED_TRACE("shared record");
        libraries_share_one_stored_record(run);
    }
    {
        SCOPED_TRACE("outside reader");
        python_reads_every_json_block(run);
    }
}

}  // namespace
