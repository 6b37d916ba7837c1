// The settings callbacks of the real plug-in, loaded by a host program beside it that swaps
// hand-offs into the crash-passer setting and calls them with recording callbacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_report_test_support.hpp"

namespace {

using fault_report_test::HostRun;
using fault_report_test::kDsnKey;
using test_support::ScratchDirectory;

// Defined before kClientToml, which is built from it: strings at namespace scope are initialised
// in the order of their definitions.
const std::string kTomlDsn = "https://" + kDsnKey + "@127.0.0.1:9/41";

// Every tag kind, extra keys, and a tag named like a built-in one.
const std::string kClientToml = R"([m_sentry.m_tag]
b_text = "two  words"
a_number = 7
c_float = 2.0
d_flag = false
e_when = 2024-02-29T23:59:59+08:00
f_list = [1, "x"]
g_table = { k = "v" }
z_compiled_time = "from the file"
[m_sentry.m_config]
m_dsn = ")" + kTomlDsn + R"("
other = 1
[m_effect.m_face_u]
m_log_level = "info"
)";

// Passes the arguments on unchanged, so a test can leave out the configuration option. The host
// must exit with 0 even when a callback answers an error, as those answers are printed and not
// turned into the exit status.
HostRun run_settings_host(const ScratchDirectory& root, const std::vector<std::string>& arguments) {
    auto run = fault_report_test::run_in_root(root, FAULT_REPORT_HOST, arguments);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    return run;
}

// Gives the expected form of a text used as a file name: letters, digits and the four listed signs
// stay, and every other byte becomes one '-', so "a/b c" turns into "a-b-c". The cast is needed
// because isalnum is undefined for negative char values.
std::string valid_file_name(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-' &&
            c != '+')
            c = '-';
    return text;
}

// The DSN's key appears in nothing the run printed (but the host's own line of the answer) and
// in no file of its log directory.
void expect_no_key(const ScratchDirectory& root, const HostRun& run) {
    // The line with the answer of 70_2 holds the whole DSN by design, so it is skipped; every
    // other line is searched.
    for (const auto& line : run.lines)
        if (!line.starts_with("70_2 ")) {
            EXPECT_EQ(line.find(kDsnKey), std::string::npos) << line;
        }
    EXPECT_EQ(fault_report_test::files_holding(fault_report_test::log_directory(root), kDsnKey),
              std::vector<std::string>{});
}

TEST(ReportSettings, ACrashHandOffOfTheTomlKindAnswersEveryQuestion) {
    const ScratchDirectory root;
    const std::string toml = root / "client.toml";
    test_support::write_text(toml, kClientToml);
    // The extra versions are given as b before a, and the third key has no value. The tags below
    // show the versions sorted and the unpaired key left out.
    const HostRun run = run_settings_host(
        root, {"--toml-config-path=" + toml, "--extra-version-info=b:2;a:1", "--sentry-key=k1",
               "--sentry-value=v1", "--sentry-key=k2", "--sentry-value=v2", "--sentry-key=k3",
               "step:facts", "step:handoff=crash:/var/log/app/crash-this-1-x.dmp:toml", "step:70_0",
               "step:70_1", "step:70_2", "step:70_3"});
    const std::string stamp = run.first("stamp");
    // The stamp is part of several expected values, so the test stops here if the host did not
    // print a full one.
    ASSERT_EQ(stamp.size(), 35u) << run.out;

    const std::string storage = run.first("70_0");
    EXPECT_TRUE(storage.starts_with("0 " + root.path() + "/")) << storage;
    EXPECT_TRUE(storage.ends_with("/sentry-storage")) << storage;
    // An answer is the result code, a space and the value; dropping the two characters of "0 "
    // leaves the path, which must already exist as a directory.
    EXPECT_TRUE(std::filesystem::is_directory(storage.substr(2))) << storage;
    EXPECT_EQ(run.first("70_1"), "0 release.fault_report_host:" + stamp);
    EXPECT_EQ(run.first("70_2"), "0 " + kTomlDsn);

    // The whole sequence is compared, order included: built-in tags, extra versions, the file's
    // tags, then the key and value arguments. The file's tags come sorted by key, a_number before
    // b_text although the file has them the other way round. Values become text on the way: 2.0 is
    // "2", the double space survives, and a table becomes JSON.
    EXPECT_EQ(run.all("tag"),
              (std::vector<std::string>{
                  "z_crash_file_name=crash-this-1-x.dmp",
                  "z_compiled_time=" + stamp,
                  "z_symbol_version=" + valid_file_name(run.first("symbol")),
                  "z_compiled_target=x86_64-unknown-linux-gnu",
                  "z_library_name=" + std::string(PLUGIN_FILE),
                  "z_default_dsn=TomlConfiguredDsn",
                  "z_extra_a=1",
                  "z_extra_b=2",
                  "a_number=7",
                  "b_text=two  words",
                  "c_float=2",
                  "d_flag=false",
                  "e_when=2024-02-29T23:59:59+08:00",
                  "f_list=[1, \"x\"]",
                  "g_table={\"k\": \"v\"}",
                  // After the built-in tag of the same name, so it replaces it on the scope.
                  "z_compiled_time=from the file",
                  "k1=v1",
                  "k2=v2",
              }));
    EXPECT_EQ(run.first("70_3"), "0");
    // The DSN's record shows the setting without the key.
    const auto config =
        run.records_with("INFO", "plugin_g_fault_report_70_2_sentry_dsn_url_path config: ");
    ASSERT_EQ(config.size(), 1u) << run.out;
    EXPECT_NE(config[0].find("m_dsn: \"https://<redacted>@127.0.0.1:9/41\""), std::string::npos)
        << config[0];
    expect_no_key(root, run);
}

TEST(ReportSettings, ALogDirectoryHandOffNamesTheDirectoryAndItsKind) {
    const ScratchDirectory root;
    const std::string toml = root / "client.toml";
    test_support::write_text(toml, kClientToml);
    const HostRun run = run_settings_host(
        root,
        {"--toml-config-path=" + toml, "step:handoff=log:/var/log/app/day-7:builtin", "step:70_3"});
    const auto tags = run.all("tag");
    // Guards the access to index 5. With no extra versions given, the built-in tags take the
    // places 0 to 5, and the DSN's kind is the last of them.
    ASSERT_GE(tags.size(), 6u) << run.out;
    EXPECT_EQ(tags[0], "z_log_directory_name=day-7");
    EXPECT_EQ(tags[5], "z_default_dsn=BuiltInDefaultDsn");
    // The TOML tags come with every kind of hand-off.
    EXPECT_EQ(tags.back(), "z_compiled_time=from the file");
    EXPECT_EQ(run.first("70_3"), "0");
}

TEST(ReportSettings, ACallbackThatAnswersNonZeroStopsTheWalk) {
    const ScratchDirectory root;
    // The number after 70_3 is the tag at which the host's callback refuses, so the walks deliver
    // one and three tags.
    const HostRun run =
        run_settings_host(root, {"--sentry-key=k", "--sentry-value=v", "step:handoff=log:/l/d:toml",
                                 "step:70_3=1", "step:70_3=3"});
    const auto tags = run.all("tag");
    // 1 + 3 = 4 tags: index 0 belongs to the first walk, 1 to 3 to the second. The second walk
    // starts again from the directory name and stops at its third tag, the symbol version, long
    // before the key and value arguments.
    ASSERT_EQ(tags.size(), 4u) << run.out;
    EXPECT_EQ(tags[0], "z_log_directory_name=d");
    EXPECT_EQ(tags[1], "z_log_directory_name=d");
    EXPECT_TRUE(tags[3].starts_with("z_symbol_version=")) << tags[3];
    // The callback's own -7 is handed back unchanged, which tells a refusal apart from the -1 of a
    // failed walk.
    EXPECT_EQ(run.all("70_3"), (std::vector<std::string>{"-7", "-7"}));
    // A refused tag is the callback's answer, not a failure of the walk.
    EXPECT_TRUE(run.records_with("ERROR", "70_3_append_event_key_value error: ").empty())
        << run.out;
}

TEST(ReportSettings, WithoutAHandOffTheDsnAndTheTagsFail) {
    const ScratchDirectory root;
    const HostRun run = run_settings_host(root, {"step:handoff=empty", "step:70_2", "step:70_3"});
    // The space after the code stays although no value follows: the DSN callback was given
    // nothing.
    EXPECT_EQ(run.first("70_2"), "-1 ");
    EXPECT_EQ(run.first("70_3"), "-1");
    EXPECT_TRUE(run.all("tag").empty()) << run.out;
    for (const std::string entry : {"plugin_g_fault_report_70_2_sentry_dsn_url_path error: ",
                                    "plugin_g_fault_report_70_3_append_event_key_value error: "}) {
        // Each entry must log its own failure once, and the record must name the type whose
        // pointer was null.
        const auto errors = run.records_with("ERROR", entry);
        ASSERT_EQ(errors.size(), 1u) << entry << run.out;
        EXPECT_TRUE(errors[0].starts_with(entry + "CrateError, 1:")) << errors[0];
        EXPECT_NE(errors[0].find("pointer is null: ObjectPointerWrapper<CrashPasserWrapper>, "
                                 "object: CrashPasserWrapper"),
                  std::string::npos)
            << errors[0];
    }
}

TEST(ReportSettings, ATomlHandOffWithoutTheReportHalfHasNoDsnButItsTags) {
    // A file without the m_sentry half and no file at all must fail in the same way. The file is
    // written in both rounds but named to the host only in the first.
    for (const bool with_file : {true, false}) {
        const ScratchDirectory root;
        const std::string toml = root / "client.toml";
        test_support::write_text(toml, "[m_effect.m_face_u]\nm_log_level = \"info\"\n");
        std::vector<std::string> config;
        if (with_file) config.push_back("--toml-config-path=" + toml);
        std::vector<std::string> arguments = config;
        arguments.insert(arguments.end(), {"step:handoff=log:/l/d:toml", "step:70_2", "step:70_3"});
        const HostRun run = run_settings_host(root, arguments);
        EXPECT_EQ(run.first("70_2"), "-1 ");
        const auto errors =
            run.records_with("ERROR", "plugin_g_fault_report_70_2_sentry_dsn_url_path error: ");
        ASSERT_EQ(errors.size(), 1u) << run.out;
        const std::string& error = errors[0];
        // The error is a chain of two entries: the empty option, and the entry point's own message
        // that the configuration was not found.
        EXPECT_NE(error.find("error: CrateError, 2:\n[\n"), std::string::npos) << error;
        EXPECT_NE(error.find(", plugin_g_fault_report_70_2_sentry_dsn_url_path toml config not "
                             "found,\n"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(", Option<TomlConfigSentryLoader> value_unwrap_position is empty,\n"),
                  std::string::npos)
            << error;
        // Only the six built-in tags remain, as neither round has tags in a file, and the missing
        // DSN does not make the walk fail.
        EXPECT_EQ(run.all("tag").size(), 6u) << run.out;
        EXPECT_EQ(run.first("70_3"), "0");
    }
}

TEST(ReportSettings, ACrashHandOffWithoutItsDumpPathSetsNoTag) {
    const ScratchDirectory root;
    // The dump's name is the first tag of a crash hand-off, so the walk fails before the callback
    // is called even once.
    const HostRun run = run_settings_host(root, {"step:handoff=crash-no-dump:toml", "step:70_3"});
    EXPECT_EQ(run.first("70_3"), "-1");
    EXPECT_TRUE(run.all("tag").empty()) << run.out;
    const auto errors =
        run.records_with("ERROR", "plugin_g_fault_report_70_3_append_event_key_value error: ");
    ASSERT_EQ(errors.size(), 1u) << run.out;
    EXPECT_NE(errors[0].find("Option<String> value_unwrap_position is empty"), std::string::npos)
        << errors[0];
}

TEST(ReportSettings, NullCallbacksAreRefused) {
    const ScratchDirectory root;
    const HostRun run = run_settings_host(root, {"step:null"});
    // Four calls give four answers of -1, and each refusal leaves one error record.
    EXPECT_EQ(run.first("null"), "-1 -1 -1 -1");
    EXPECT_EQ(run.records_with("ERROR", " callback is null").size(), 4u) << run.out;
}

}  // namespace
