// The client and hook TOML files read by a probe process per case: what the setting holds, the
// report tags' texts, and the error records in the probe's log files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "log_file_reader.hpp"
#include "test_process.hpp"
#include "test_support.hpp"

namespace {

using test_support::ScratchDirectory;

const std::string kKey = "0123456789abcdef0123456789abcdef";

struct ProbeRun {
    std::vector<std::string> lines;
    std::vector<std::string> error_records;
    std::string out;

    // The text of the first line with the label, without the label.
    std::string line(const std::string& label) const {
        for (const auto& l : lines)
            if (l.starts_with(label + " ")) return l.substr(label.size() + 1);
        return "<no " + label + " line>";
    }
    std::vector<std::string> all(const std::string& label) const {
        std::vector<std::string> found;
        for (const auto& l : lines)
            if (l.starts_with(label + " ")) found.push_back(l.substr(label.size() + 1));
        return found;
    }
};

ProbeRun run_probe(const ScratchDirectory& root, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {CONFIG_LOADER_PROBE, "--rooting-directory=" + root.path(),
                                     "--console-log=0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = test_support::run_capture(argv);
    EXPECT_TRUE(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0) << result.out;
    ProbeRun run;
    run.out = result.out;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
        if (!entry.is_regular_file() || !entry.path().filename().string().starts_with("exec."))
            continue;
        auto file = test_support::read_log_records(test_support::read_text(entry.path().string()));
        EXPECT_TRUE(file.has_value()) << entry.path();
        if (!file) continue;
        for (const auto& record : file->records)
            if (record.rank == "ERROR") run.error_records.emplace_back(record.message);
    }
    return run;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The text with every run of white space one blank: multi-line debug forms compared without
// their indentation.
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

bool holds(const std::string& text, const std::string& part) {
    return contains(squeezed(text), squeezed(part));
}

const std::string kComplete = R"(top_extra = 1
[m_sentry]
beside = "ignored"
[m_sentry.m_tag]
b_string = "text with  two blanks"
a_integer = 42
c_float = 3.0
d_float = 0.25
e_bool = true
f_date_time = 1979-05-27T07:32:00Z
g_local_date = 1979-05-27
h_local_time = 07:32:00
i_array = [1, "two", [3.5]]
j_table = { x = 1, y = "z" }
[m_sentry.m_config]
m_dsn = "https://)" + kKey + R"(@report.example.com/41"
m_extra = "ignored"
[m_effect.m_face_u]
m_log_level = "debug"
other = 2
)";

struct ClientCase {
    std::string name;
    // The file's text; none: the argument names a file that does not exist.
    std::optional<std::string> file;
    bool report_half;
    bool effect_half;
    // One text per expected error record, in the order they are written.
    std::vector<std::string> records;
};

void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

class ClientTomlConfig : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientTomlConfig, HalvesAndRecords) {
    const ClientCase& c = GetParam();
    const ScratchDirectory root;
    const std::string path = root / "client-config.toml";
    if (c.file) test_support::write_text(path, *c.file);
    const ProbeRun run = run_probe(root, {"--toml-config-path=" + path, "client"});
    const std::string client = run.line("client");
    EXPECT_TRUE(contains(client, "m_toml_config_path: Some(\\n        \"" + path + "\"")) << client;
    EXPECT_EQ(contains(client, "m_toml_config_sentry_content: Some("), c.report_half) << client;
    EXPECT_EQ(contains(client, "m_toml_config_effect_content: Some("), c.effect_half) << client;
    ASSERT_EQ(run.error_records.size(), c.records.size()) << run.out;
    for (std::size_t i = 0; i < c.records.size(); ++i)
        EXPECT_TRUE(holds(run.error_records[i], c.records[i])) << run.error_records[i];
    EXPECT_FALSE(contains(run.out, kKey)) << run.out;
}

const std::string kSentryOnly = R"([m_sentry]
m_tag = {}
m_config = { m_dsn = "https://k@h/41" }
)";
const std::string kEffectOnly = "[m_effect.m_face_u]\nm_log_level = \"info\"\n";
const std::string kSentryPosition =
    "toml_config_system/toml_config_export/toml_config_sentry_loader.cpp:";
const std::string kEffectPosition =
    "toml_config_system/toml_config_export/toml_config_effect_loader.cpp:";

INSTANTIATE_TEST_SUITE_P(
    Files, ClientTomlConfig,
    ::testing::Values(
        ClientCase{"CompleteWithExtraKeys", kComplete, true, true, {}},
        // Each half reads the file on its own.
        ClientCase{"MissingFile",
                   std::nullopt,
                   false,
                   false,
                   {"from_file_result error: ", "from_file_result error: "}},
        ClientCase{"InvalidToml",
                   "[m_sentry\nm_tag = 1\n",
                   false,
                   false,
                   {kSentryPosition, kEffectPosition}},
        ClientCase{"DsnIsAnInteger",
                   "[m_sentry]\nm_tag = {}\n[m_sentry.m_config]\nm_dsn = 5\n" + kEffectOnly,
                   false,
                   true,
                   {"TomlError {\n    message: \"invalid type: integer, expected a string\""}},
        ClientCase{"NoTagTable",
                   "[m_sentry.m_config]\nm_dsn = \"https://k@h/41\"\n" + kEffectOnly,
                   false,
                   true,
                   {"message: \"missing field `m_tag`\",\n    key: [\n        \"m_sentry\",\n"}},
        ClientCase{
            "ReportHalfOnlyInlineTables", kSentryOnly, true, false, {"missing field `m_effect`"}},
        ClientCase{"EffectHalfOnly", kEffectOnly, false, true, {"missing field `m_sentry`"}},
        ClientCase{"SentryIsNoTable",
                   "m_sentry = 1\n" + kEffectOnly,
                   false,
                   true,
                   {"invalid type: integer, expected struct TomlSentryStruct"}},
        ClientCase{"TagIsNoTable",
                   "[m_sentry]\nm_tag = [1]\nm_config = { m_dsn = \"x\" }\n" + kEffectOnly,
                   false,
                   true,
                   {"invalid type: array, expected a map"}},
        ClientCase{"NotUtf8",
                   "m_x = \"\xff\"\n",
                   false,
                   false,
                   {"read_to_string error: ", "read_to_string error: "}}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return info.param.name; });

TEST(ClientTomlConfig, TheInvalidTypeRecordNamesItsKeyPathAndPosition) {
    const ScratchDirectory root;
    const std::string path = root / "client-config.toml";
    test_support::write_text(path, "[m_sentry]\nm_tag = {}\n[m_sentry.m_config]\nm_dsn = 5\n");
    const ProbeRun run = run_probe(root, {"--toml-config-path=" + path, "client"});
    ASSERT_EQ(run.error_records.size(), 2u) << run.out;
    const std::string& record = run.error_records[0];
    EXPECT_TRUE(record.starts_with("CrateError, 1:\n[\n    " + kSentryPosition)) << record;
    EXPECT_TRUE(holds(
        record, "key: [ \"m_sentry\", \"m_config\", \"m_dsn\", ], position: Some( ( 4, 9, ), ),"))
        << record;
}

TEST(ClientTomlConfig, WithoutTheArgumentBothHalvesAreAbsentAndNothingIsLogged) {
    const ScratchDirectory root;
    const ProbeRun run = run_probe(root, {"client"});
    EXPECT_EQ(run.line("client"),
              "ContextSharedElementClientTomlConfig {\\n    m_toml_config_path: None,\\n    "
              "m_toml_config_sentry_content: None,\\n    m_toml_config_effect_content: None,\\n}");
    EXPECT_TRUE(run.error_records.empty()) << run.out;
}

TEST(ClientTomlConfig, TagsKeepTheirKindsAndTheirTextsFollowTheKind) {
    const ScratchDirectory root;
    const std::string path = root / "client-config.toml";
    test_support::write_text(path, kComplete);
    const ProbeRun run = run_probe(root, {"--toml-config-path=" + path, "tags", "client"});
    EXPECT_EQ(run.all("tag"), (std::vector<std::string>{
                                  "a_integer=42",
                                  "b_string=text with  two blanks",
                                  "c_float=3",
                                  "d_float=0.25",
                                  "e_bool=true",
                                  "f_date_time=1979-05-27T07:32:00Z",
                                  "g_local_date=1979-05-27",
                                  "h_local_time=07:32:00",
                                  "i_array=[1, \"two\", [3.5]]",
                                  "j_table={\"x\": 1, \"y\": \"z\"}",
                              }));
    const std::string client = run.line("client");
    // The debug text shows each kind, and the DSN without its key.
    EXPECT_TRUE(contains(client, "\"c_float\": 3.0,")) << client;
    EXPECT_TRUE(contains(client, "\"f_date_time\": 1979-05-27T07:32:00Z,")) << client;
    EXPECT_TRUE(contains(client, "m_dsn: \"https://<redacted>@report.example.com/41\"")) << client;
    EXPECT_TRUE(contains(client, "m_log_level: \"debug\"")) << client;
    EXPECT_FALSE(contains(run.out, kKey)) << run.out;
}

TEST(ClientTomlConfig, ARelativePathIsCanonicalisedAndTheResolutionReportHidesTheKey) {
    const ScratchDirectory root;
    std::filesystem::create_directories(root / "conf");
    test_support::write_text(root / "conf/client.toml", kComplete);
    const auto result =
        test_support::run_capture({"/usr/bin/env", "-C", root.path(), CONFIG_LOADER_PROBE,
                                   "--rooting-directory=" + root.path(),
                                   "--toml-config-path=./conf/../conf/client.toml", "client"});
    EXPECT_TRUE(contains(
        result.out, "m_toml_config_path: Some(\\n        \"" + root.path() + "/conf/client.toml\""))
        << result.out;
    EXPECT_TRUE(
        contains(result.out, "method_or_default_type: ContextSharedElementClientTomlConfig"))
        << result.out;
    EXPECT_FALSE(contains(result.out, kKey)) << result.out;
}

struct HookCase {
    std::string name;
    std::string file;
    // "ok" or "err" and texts the printed result holds.
    std::string outcome;
    std::vector<std::string> texts;
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class HookTomlConfig : public ::testing::TestWithParam<HookCase> {};

TEST_P(HookTomlConfig, LoadsOrFails) {
    const HookCase& c = GetParam();
    const ScratchDirectory root;
    const std::string path = root / "hook-config.toml";
    test_support::write_text(path, c.file);
    const ProbeRun run = run_probe(root, {"hook-file=" + path});
    const std::string result = run.line("hook-file");
    EXPECT_TRUE(result.starts_with(c.outcome + " ")) << result;
    for (const auto& text : c.texts) EXPECT_TRUE(contains(result, text)) << result;
    // The file loads log nothing: the caller has the error.
    EXPECT_TRUE(run.error_records.empty()) << run.out;
}

const std::string kHookPosition =
    "toml_hook_system/toml_category_hook/toml_config_hook_loader.cpp:";

INSTANTIATE_TEST_SUITE_P(
    Files, HookTomlConfig,
    ::testing::Values(
        HookCase{"CompleteWithExtraKeys",
                 "[m_hook_category]\nbeside = 1\n[m_hook_category.m_vidoz]\nm_filter_name = "
                 "[[\"b\", \"a\"], [\"c\"]]\nextra = true\n[m_hook_category.m_vidoz.m_hook_map]\n"
                 "z = \"last\"\na = \"first\"\n",
                 "ok",
                 {"m_filter_name: [\\n                    [\\n                        \"b\",\\n  "
                  "                      \"a\",",
                  "m_hook_map: {\\n                    \"a\": \"first\",\\n                    "
                  "\"z\": \"last\",",
                  "m_toml_hook_path: Some("}},
        HookCase{"EmptyListAndMap",
                 "m_hook_category = { m_vidoz = { m_filter_name = [], m_hook_map = {} } }\n",
                 "ok",
                 {"m_filter_name: [],", "m_hook_map: {},"}},
        HookCase{"FlatFilterNames",
                 "[m_hook_category.m_vidoz]\nm_filter_name = [\"a\", \"b\"]\n"
                 "m_hook_map = {}\n",
                 "err",
                 {kHookPosition, "invalid type: string, expected a sequence",
                  "\"m_filter_name\",\\n            \"0\","}},
        HookCase{
            "HookValueIsNoString",
            "[m_hook_category.m_vidoz]\nm_filter_name = []\nm_hook_map = { k = 7 }\n",
            "err",
            {"invalid type: integer, expected a string", "\"m_hook_map\",\\n            \"k\","}},
        HookCase{
            "NoVidozTable", "[m_hook_category]\nother = 1\n", "err", {"missing field `m_vidoz`"}},
        HookCase{"InvalidToml", "m_hook_category = {", "err", {kHookPosition, "TomlError {"}}),
    [](const ::testing::TestParamInfo<HookCase>& info) { return info.param.name; });

TEST(HookTomlConfig, AMissingFileGivesTheReadErrorAndTheDefaultLogsIt) {
    const ScratchDirectory root;
    ProbeRun run = run_probe(root, {"hook-file=" + (root / "absent.toml")});
    EXPECT_TRUE(run.line("hook-file").starts_with("err CrateError, 1:\\n[\\n")) << run.out;
    EXPECT_TRUE(contains(run.line("hook-file"), "from_file_result error: ")) << run.out;
    EXPECT_TRUE(run.error_records.empty()) << run.out;

    // No hook-config.toml beside the probe: one record and the default value.
    run = run_probe(root, {"hook-default"});
    EXPECT_EQ(
        run.line("hook-default"),
        "ContextSharedElementHookTomlConfig {\\n    m_toml_hook_content: "
        "TomlConfigHookLoader {\\n        m_hook_category: TomlConfigHookLoaderCategory {\\n  "
        "          m_vidoz: TomlConfigHookLoaderCategoryVidoz {\\n                "
        "m_filter_name: [],\\n                m_hook_map: {},\\n            },\\n        "
        "},\\n    },\\n    m_toml_hook_path: None,\\n}");
    ASSERT_EQ(run.error_records.size(), 1u) << run.out;
    EXPECT_TRUE(contains(run.error_records[0], "/hook-config.toml")) << run.error_records[0];
}

TEST(HookTomlConfig, AnArgumentValueIsCanonicalisedAndAFailureLoggedAndAbsent) {
    const ScratchDirectory root;
    std::filesystem::create_directories(root / "sub");
    test_support::write_text(root / "hook.toml",
                             "[m_hook_category.m_vidoz]\nm_filter_name = []\nm_hook_map = {}\n");
    ProbeRun run = run_probe(root, {"hook-argument=" + root.path() + "/sub/../hook.toml"});
    EXPECT_TRUE(contains(run.line("hook-argument"),
                         "m_toml_hook_path: Some(\\n        \"" + root.path() + "/hook.toml\""))
        << run.out;
    EXPECT_TRUE(run.error_records.empty()) << run.out;

    run = run_probe(root, {"hook-argument=" + root.path() + "/absent.toml"});
    EXPECT_EQ(run.line("hook-argument"), "none");
    EXPECT_EQ(run.error_records.size(), 1u) << run.out;
}

}  // namespace
