// The report of a hand-off through the real plug-in's crash-context entry, called by a host beside
// it: what reaches the crash-report service double (the event, the packed directory, the
// session), what the work directory leaves behind, and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_report_test_support.hpp"
#include "report_service_double.hpp"

namespace {

using fault_report_test::HostRun;
using fault_report_test::kDsnKey;
using report_service_double::EnvelopeItem;
using report_service_double::ReportServiceDouble;
using test_support::ScratchDirectory;
namespace fs = std::filesystem;

const std::string kPlugin = PLUGIN_FILE;

// Members are destroyed in reverse order, so the service double goes before the scratch directory
// it was given. The client configuration lives in the same root, which makes each test's reports
// independent of the others.
struct Reported {
    ScratchDirectory root;
    std::unique_ptr<ReportServiceDouble> service;
    std::string toml;

    Reported() {
        // The double has to exist before the configuration is written, because the DSN in the file
        // is asked from the running object.
        service = std::make_unique<ReportServiceDouble>(root / "service", "127.0.0.1");
        toml = root / "client.toml";
        test_support::write_text(toml, "[m_sentry.m_tag]\n[m_sentry.m_config]\nm_dsn = \"" +
                                           service->dsn(kDsnKey) + "\"\n");
    }

    // Puts the configuration option ahead of the caller's steps and runs the host in the shared
    // root. The exit status must be 0 even in tests where the plug-in's entry answers -1: that
    // answer is read from the output as "10_0", while a non-zero exit means the host itself
    // failed. EXPECT is used because ASSERT cannot return from a function with a result.
    HostRun run(std::vector<std::string> steps) const {
        steps.insert(steps.begin(), "--toml-config-path=" + toml);
        auto run = fault_report_test::run_in_root(root, FAULT_REPORT_HOST, steps);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
        return run;
    }

    std::vector<EnvelopeItem> items(const std::string& type) const { return service->items(type); }

    // The work directories left below the work root's temporary data.
    std::vector<std::string> work_directories() const {
        // A temporary directory that was not created counts as nothing left behind, so callers can
        // compare with an empty list whether or not a run got that far. Entries whose names do not
        // begin with "r-" are ignored.
        std::vector<std::string> left;
        const fs::path temporary = root / "shared-file-system/virav-data-root/temporary-data";
        if (!fs::exists(temporary)) return left;
        for (const auto& entry : fs::directory_iterator(temporary))
            if (entry.path().filename().string().starts_with("r-")) left.push_back(entry.path());
        return left;
    }
};

// A log directory with nested, hidden and empty entries, a link to a directory outside it and
// a link to a file outside it.
struct LogTree {
    std::string directory;
    std::string outside;

    // All trees of one root share the same outside directory, which create_directories accepts
    // when it already exists. Two trees in one root therefore need different names: a repeated
    // name would throw when the links are created a second time.
    explicit LogTree(const ScratchDirectory& root, const std::string& name = "day-7") {
        directory = root / ("logs/" + name);
        outside = root / "outside";
        fs::create_directories(directory + "/sub/deeper");
        fs::create_directories(directory + "/empty");
        fs::create_directories(outside);
        test_support::write_text(directory + "/exec.engine-host.1.log.2024-05-01.txt", "first\n");
        // 70000 bytes in a nested file, so the round trip through the archive is checked on more
        // than a one-line text.
        test_support::write_text(directory + "/sub/deeper/role.txt", std::string(70000, 'x'));
        test_support::write_text(directory + "/.hidden", "hidden\n");
        test_support::write_text(outside + "/not-for-reports.txt", "outside-secret-content\n");
        // Both links carry the full path of their target, which the archive listing must later
        // show unchanged.
        fs::create_directory_symlink(outside, directory + "/outside-link");
        fs::create_symlink(outside + "/not-for-reports.txt", directory + "/file-link");
    }
};

// The sha256sum lines of every file below the directory, and its links with their targets.
std::string tree_digest(const std::string& directory) {
    // Sorting makes the text independent of the order in which find meets the entries, so two
    // digests compare equal exactly when files, contents and link targets match. Files are found
    // without following links, so the outside file is not hashed. The -r keeps sha256sum from
    // running on an empty list. Empty directories leave no trace in the result. The path stands in
    // single quotes and must not contain one.
    return test_support::run_command("cd '" + directory +
                                     "' && find . -type f -print0 | sort -z | xargs -0 -r "
                                     "sha256sum && find . -type l -printf '%p -> %l\\n' | sort");
}

// The attachment written to a file, and unpacked beside it.
struct Unpacked {
    std::string archive;
    std::string listing;
    std::string directory;
};

// Saves the payload as name.tar.gz, lists it verbosely so that links show as "entry -> target",
// then extracts it into its own directory. The name must be unique within the root, or a second
// attachment would be unpacked over the first.
Unpacked unpack(const ScratchDirectory& root, const EnvelopeItem& attachment,
                const std::string& name) {
    Unpacked out;
    out.archive = root / (name + ".tar.gz");
    test_support::write_text(out.archive, attachment.payload);
    out.listing = test_support::run_command("tar -tzvf '" + out.archive + "'");
    out.directory = root / (name + "-unpacked");
    fs::create_directories(out.directory);
    test_support::run_command("tar -xzf '" + out.archive + "' -C '" + out.directory + "'");
    return out;
}

TEST(ReportGenerator, ALogDirectoryIsReportedAsAnInfoEventWithItsArchive) {
    const Reported reported;
    const LogTree tree(reported.root);
    // Taken before the host runs and compared at the end, to show that reporting leaves the source
    // directory as it was.
    const std::string before = tree_digest(tree.directory);
    const HostRun run =
        reported.run({"step:handoff=log:" + tree.directory + ":toml", "step:report"});
    EXPECT_EQ(run.first("10_0"), "0") << run.out;

    // The number of events is asserted, not just expected, because the lines after it read the
    // first element.
    const auto events = reported.items("event");
    ASSERT_EQ(events.size(), 1u) << run.out;
    const auto event = events[0].json();
    EXPECT_EQ(event["level"], "info");
    EXPECT_EQ(event["logger"], kPlugin + "-log");
    EXPECT_EQ(event["tags"]["z_log_directory_name"], "day-7");
    const std::string message = event["message"]["formatted"];
    ASSERT_TRUE(message.starts_with("log-day-7-")) << message;
    const std::size_t content_at = message.find("\n\n");
    ASSERT_NE(content_at, std::string::npos);
    ASSERT_TRUE(message.ends_with("}\n")) << message;
    // The message is a title, a blank line, the JSON and one final newline. With the blank line at
    // 20 and a size of 100, the JSON starts at 22 and is 77 characters long, ending at 98; the
    // newline at 99 is dropped.
    const std::string content = message.substr(content_at + 2, message.size() - content_at - 3);
    // ordered_json keeps keys in the order they were written, where the plain json type would sort
    // them. The key list below is therefore a check of the record's field order too.
    const auto record = nlohmann::ordered_json::parse(content);
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"m_log_directory_path", "m_log_directory_name",
                                              "m_zip_file_path", "m_random_id", "m_info_system",
                                              "m_build_info"}));
    EXPECT_EQ(record["m_log_directory_path"], tree.directory);
    EXPECT_EQ(record["m_log_directory_name"], "day-7");
    EXPECT_TRUE(record["m_zip_file_path"].get<std::string>().ends_with("/report-log-day-7.tar.gz"));
    EXPECT_TRUE(record["m_info_system"].contains("p_cpu_info")) << content;
    EXPECT_EQ(record["m_build_info"]["compiled_target_string"], "x86_64-unknown-linux-gnu");
    // The record is pretty JSON, four spaces a level.
    EXPECT_TRUE(content.starts_with("{\n    \"m_log_directory_path\": ")) << content;

    const auto attachments = reported.items("attachment");
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].header["filename"], "report-log-day-7.tar.gz");
    const Unpacked unpacked = unpack(reported.root, attachments[0], "log");
    // The last entry is not part of LogTree, so it is added on the way into the archive. Only the
    // beginning of its name is matched, since the rest is not fixed here.
    for (const std::string entry : {"log-copied-day-7/exec.engine-host.1.log.2024-05-01.txt",
                                    "log-copied-day-7/sub/deeper/role.txt",
                                    "log-copied-day-7/.hidden", "log-copied-day-7/.check-digest-"})
        EXPECT_NE(unpacked.listing.find(entry), std::string::npos) << entry << unpacked.listing;
    // The links are archived as links; what they point to is not in the report.
    EXPECT_NE(unpacked.listing.find("log-copied-day-7/outside-link -> " + tree.outside),
              std::string::npos)
        << unpacked.listing;
    EXPECT_NE(unpacked.listing.find("log-copied-day-7/file-link -> " + tree.outside),
              std::string::npos)
        << unpacked.listing;
    EXPECT_EQ(unpacked.listing.find("not-for-reports.txt "), std::string::npos) << unpacked.listing;
    EXPECT_EQ(attachments[0].payload.find("outside-secret-content"), std::string::npos);
    // Compares the extracted bytes, which the listing alone cannot vouch for.
    EXPECT_EQ(test_support::read_text(unpacked.directory + "/log-copied-day-7/sub/deeper/role.txt"),
              std::string(70000, 'x'));

    // More than one session item may arrive, so the last one is taken as the state the session
    // ended in.
    const auto sessions = reported.items("session");
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(sessions.back().json()["status"], "exited");
    EXPECT_EQ(tree_digest(tree.directory), before);
    EXPECT_EQ(reported.work_directories(), std::vector<std::string>{});
    EXPECT_EQ(test_support::count_of(run.out, ", context drop success: "), 1u) << run.out;
    EXPECT_NE(run.out.find("scope: report_event_from_global_var"), std::string::npos) << run.out;
    // Every request body is searched for the DSN's key, not only those holding the event, and then
    // the unpacked files, because a compressed payload would not show it.
    for (const auto& request : reported.service->requests())
        EXPECT_EQ(request.body.find(kDsnKey), std::string::npos);
    EXPECT_EQ(fault_report_test::files_holding(unpacked.directory, kDsnKey),
              std::vector<std::string>{});
}

// A download's record of its failed URL lands in the process's log directory; reporting that
// directory carries the record, never the URL's token, nor the DSN's key.
TEST(ReportGenerator, TheReportOfALogDirectoryCarriesNoTokenOfADownloadedUrl) {
    const Reported reported;
    const std::string token = "tok-3e1f0c9a77";
    const std::string url_file = reported.root / "url.txt";
    // The URL points at the service double itself, so the download and the report reach the same
    // server and both appear among its requests.
    test_support::write_text(
        url_file, reported.service->origin() + "/files/report.bin?token=" + token + "&part=2\n");
    const HostRun run =
        reported.run({"step:download=" + url_file, "step:handoff=log-own:toml", "step:report"});
    EXPECT_EQ(run.first("probed"), "-1") << run.out;
    EXPECT_EQ(run.first("10_0"), "0") << run.out;
    const auto attachments = reported.items("attachment");
    ASSERT_EQ(attachments.size(), 1u);
    const Unpacked unpacked = unpack(reported.root, attachments[0], "own");
    // The failure record must really be in the archive. Without this check the searches for the
    // token below would also pass on an empty or wrong directory.
    EXPECT_NE(
        test_support::run_command("grep -r -l 'tcp status error' '" + unpacked.directory + "'"), "")
        << unpacked.listing;
    EXPECT_EQ(fault_report_test::files_holding(unpacked.directory, token),
              std::vector<std::string>{});
    EXPECT_EQ(fault_report_test::files_holding(unpacked.directory, kDsnKey),
              std::vector<std::string>{});
    // The download's own request is allowed to carry the token, so only POST requests, those that
    // bring reports, are searched.
    for (const auto& request : reported.service->requests()) {
        if (request.method != "POST") continue;
        EXPECT_EQ(request.body.find(token), std::string::npos);
        EXPECT_EQ(request.body.find(kDsnKey), std::string::npos);
    }
    EXPECT_EQ(run.out.find(token), std::string::npos) << run.out;
}

TEST(ReportGenerator, TwoHandOffsInOneProcessGiveTwoReports) {
    const Reported reported;
    const LogTree first(reported.root, "first");
    const LogTree second(reported.root, "second");
    // The second hand-off is made after the first report has finished, in the same process, so
    // state left from the first report would show up in the second event, archive or session.
    const HostRun run =
        reported.run({"step:handoff=log:" + first.directory + ":toml", "step:report",
                      "step:handoff=log:" + second.directory + ":toml", "step:report"});
    EXPECT_EQ(run.all("10_0"), (std::vector<std::string>{"0", "0"})) << run.out;
    const auto events = reported.items("event");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].json()["tags"]["z_log_directory_name"], "first");
    EXPECT_EQ(events[1].json()["tags"]["z_log_directory_name"], "second");
    const auto attachments = reported.items("attachment");
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0].header["filename"], "report-log-first.tar.gz");
    EXPECT_EQ(attachments[1].header["filename"], "report-log-second.tar.gz");
    // Counts ended sessions instead of all session items, so items with another status do not
    // disturb the result. Two show that each report closed a session of its own.
    std::size_t exited = 0;
    for (const auto& session : reported.items("session"))
        exited += session.json()["status"] == "exited" ? 1 : 0;
    EXPECT_EQ(exited, 2u);
    EXPECT_EQ(reported.work_directories(), std::vector<std::string>{});
}

TEST(ReportGenerator, ACrashOfALiveProcessWithoutADumpIsWrittenFirstThenReported) {
    const Reported reported;
    const HostRun run = reported.run({"step:handoff=crash-live:toml", "step:report"});
    EXPECT_EQ(run.first("10_0"), "0") << run.out;
    const auto events = reported.items("event");
    ASSERT_EQ(events.size(), 1u) << run.out;
    const auto event = events[0].json();
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["logger"], kPlugin + "-dmp");
    const std::string message = event["message"]["formatted"];
    ASSERT_TRUE(message.starts_with("dmp-crash-other-")) << message;
    // Cuts the dump's name out of the title. For "dmp-crash-other-1.dmp" the blank line is at 21,
    // so 17 characters from position 4 give "crash-other-1.dmp".
    const std::string dump_name = message.substr(4, message.find("\n\n") - 4);
    EXPECT_TRUE(dump_name.ends_with(".dmp")) << dump_name;
    // The final newline can stay here, because the parser accepts whitespace after the value.
    const auto record = nlohmann::ordered_json::parse(message.substr(message.find("\n\n") + 2));
    const std::string dump = record["m_dump_file_path"];
    // Read after the host has exited, so the dump must outlive both the report and the process.
    EXPECT_TRUE(fs::exists(dump)) << dump;
    EXPECT_EQ(fs::path(dump).filename().string(), dump_name);
    EXPECT_EQ(record["m_dump_file_spread_path"], dump);
    EXPECT_EQ(event["tags"]["z_crash_file_name"], dump_name);
    const auto attachments = reported.items("attachment");
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].header["filename"], "report-dmp-" + dump_name + ".tar.gz");
    const Unpacked unpacked = unpack(reported.root, attachments[0], "dmp");
    // The archive's top folder is named after the directory that holds the dump, just as a log
    // hand-off names it after the log directory.
    const std::string log_name = fs::path(dump).parent_path().filename().string();
    EXPECT_EQ(
        test_support::read_text(unpacked.directory + "/log-copied-" + log_name + "/" + dump_name),
        test_support::read_text(dump));
    EXPECT_EQ(reported.items("session").back().json()["status"], "crashed");
}

TEST(ReportGenerator, AnEmptiedSlotOrAnUncopyableDirectoryFailsTheReport) {
    const Reported reported;
    HostRun run = reported.run({"step:handoff=empty", "step:report"});
    EXPECT_EQ(run.first("10_0"), "-1") << run.out;
    auto errors = run.records_with(
        "ERROR", "plugin_g_fault_report_10_0_process_external_crash_context error: ");
    ASSERT_EQ(errors.size(), 1u) << run.out;
    EXPECT_NE(errors[0].find("pointer is null: ObjectPointerWrapper<CrashPasserWrapper>"),
              std::string::npos)
        << errors[0];

    // A second scratch directory gives a path that is certain not to exist and lies outside the
    // root the host works in.
    const ScratchDirectory other;
    const std::string missing = other / "gone";
    run = fault_report_test::run_in_root(reported.root, FAULT_REPORT_HOST,
                                         {"--toml-config-path=" + reported.toml,
                                          "step:handoff=log:" + missing + ":toml", "step:report"});
    EXPECT_EQ(run.first("10_0"), "-1") << run.out;
    errors = run.records_with("ERROR",
                              "plugin_g_fault_report_10_0_process_external_crash_context error: ");
    // Two here against one above: this run uses the same root as the first.
    ASSERT_EQ(errors.size(), 2u) << run.out;
    EXPECT_EQ(run.records_with("ERROR", "path not exist: " + missing).size(), 1u) << run.out;
    EXPECT_EQ(reported.work_directories(), std::vector<std::string>{});
    // Covers both runs: neither failure may send anything, not even a session.
    EXPECT_TRUE(reported.service->requests().empty());
}

// A report the service did not take is not reported as sent: the close step fails, the entry
// answers -1, and the work directory goes all the same.
TEST(ReportGenerator, AReportThatDidNotLeaveFailsAndLeavesNoWorkDirectory) {
    Reported reported;
    // The replacement gets a directory of its own, because it is constructed before the assignment
    // destroys the first double. It answers each POST with status 503.
    reported.service = std::make_unique<ReportServiceDouble>(
        reported.root / "refusing", "127.0.0.1", std::vector<std::string>{"--post-status", "503"});
    // The configuration still names the first double, so it has to be written again with the new
    // DSN before the host runs.
    test_support::write_text(reported.toml, "[m_sentry.m_tag]\n[m_sentry.m_config]\nm_dsn = \"" +
                                                reported.service->dsn(kDsnKey) + "\"\n");
    const LogTree tree(reported.root);
    const HostRun run =
        reported.run({"step:handoff=log:" + tree.directory + ":toml", "step:report"});
    EXPECT_EQ(run.first("10_0"), "-1") << run.out;
    const auto errors = run.records_with(
        "ERROR", "plugin_g_fault_report_10_0_process_external_crash_context error: ");
    ASSERT_EQ(errors.size(), 1u) << run.out;
    EXPECT_NE(errors[0].find(", sentry close result error: -1, state: SentryStructNone { "
                             "m_crash_event: false }"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(reported.work_directories(), std::vector<std::string>{});
    // Shows that the report was attempted and refused; otherwise a failure before sending would
    // satisfy the checks above as well.
    EXPECT_FALSE(reported.service->requests().empty());
}

TEST(ReportGenerator, SystemInformationPastItsLimitIsOneErrorRecordAndANull) {
    const Reported reported;
    const LogTree tree(reported.root);
    const HostRun run = reported.run(
        {"step:hold-system-info", "step:handoff=log:" + tree.directory + ":toml", "step:report"});
    EXPECT_EQ(run.first("held"), "1") << run.out;
    EXPECT_EQ(run.first("10_0"), "0") << run.out;
    // Counted over all records, because one time-out must give exactly one error, not one for each
    // piece of information that was waited for.
    std::size_t time_outs = 0;
    for (const auto& record : run.records)
        if (record.rank == "ERROR" &&
            record.message.find("CrossedAsyncSleep time out for 6") != std::string::npos)
            ++time_outs;
    EXPECT_EQ(time_outs, 1u) << run.out;
    const auto events = reported.items("event");
    ASSERT_EQ(events.size(), 1u);
    const std::string message = events[0].json()["message"]["formatted"];
    const auto record = nlohmann::ordered_json::parse(message.substr(message.find("\n\n") + 2));
    // The time-out costs only this field: the entry still answers 0 and the event still arrives.
    EXPECT_TRUE(record["m_info_system"].is_null()) << message;
}

}  // namespace
