#include "vudo_system_info/display_shell_info.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system_info_test_support.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/files/temp_directory.hpp"

namespace {

using namespace vudo_system_info;
using system_test::run;
using Lines = std::vector<std::string>;

std::string error_text(const vizuzaror_base::CrateResult<std::vector<ProtoInfoSystemGpu>>& result) {
    return result ? std::string() : result.error().detailed();
}

ProtoInfoSystemGpu adapter(std::string name, std::optional<std::string> cores = std::nullopt) {
    ProtoInfoSystemGpu gpu;
    gpu.p_gpu_name = std::move(name);
    gpu.p_core_size = std::move(cores);
    return gpu;
}

// Output of the macOS tool on a machine with a discrete and an integrated adapter, trimmed.
const Lines kCapturedMacOutput = {
    "{\n", "  \"SPDisplaysDataType\" : [\n", "    {\n",
    "      \"_name\" : \"kHW_AMDRadeonPro5500MItem\",\n",
    "      \"spdisplays_device-id\" : \"0x7340\",\n",
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line in two pieces.
    "      \"spdisplays_ndrvs\" : [ { \"_name\" : \"Color LCD\", "
    "\"spdisplays_main\" : \"spdisplays_yes\" } ],\n",
    "      \"spdisplays_vram\" : \"8 GB\",\n",
    "      \"sppci_bus\" : \"spdisplays_pcie_device\",\n", "      \"sppci_cores\" : \"24\",\n",
    "      \"sppci_model\" : \"AMD Radeon Pro 5500M\",\n", "      \"sppci_slot_name\" : 1\n",
    "    },\n", "    {\n", "      \"_name\" : \"kHW_IntelUHDGraphics630Item\",\n",
    "      \"spdisplays_automatic_graphics_switching\" : true\n", "    }\n", "  ]\n", "}\n"};

TEST(MacDisplayProfile, CapturedToolOutputGivesItsAdaptersInOrder) {
    const auto adapters = DisplayShellInfo::from_mac_tool_lines(kCapturedMacOutput);
    ASSERT_TRUE(adapters.has_value()) << adapters.error().detailed();
    EXPECT_EQ(*adapters, (std::vector{adapter("AMD Radeon Pro 5500M", "24"),
                                      adapter("kHW_IntelUHDGraphics630Item")}));
    Lines one_line;
    std::string all;
    for (const auto& line : kCapturedMacOutput) all += line.substr(0, line.size() - 1);
    one_line.push_back(all);
    EXPECT_EQ(DisplayShellInfo::from_mac_tool_lines(one_line), adapters)
        << "lines are joined with blanks, so the split does not matter";
}

TEST(MacDisplayProfile, DocumentsThatParseAndThoseThatFail) {
    struct Case {
        std::string text;
        std::vector<ProtoInfoSystemGpu> adapters;  // when `failure` is empty
        std::string failure;
    };
    const std::vector<Case> cases = {
        {R"({"SPDisplaysDataType": []})", {}, ""},
        {R"({"SPDisplaysDataType": [{"_name": "a", "sppci_model": null, "sppci_cores": null}]})",
         {adapter("a")},
         ""},
        {R"({"other": {"x": [1, 2]}, "SPDisplaysDataType": [{"_name": "a", "extra": 5}]})",
         {adapter("a")},
         ""},
        {R"([[["a", "model", "8"]]])", {adapter("model", "8")}, ""},
        {R"({"SPDisplaysDataType": [{"sppci_model": "m"}]})", {}, "missing field `_name`"},
        {R"({"other": []})", {}, "missing field `SPDisplaysDataType`"},
        {R"({"SPDisplaysDataType": [], "SPDisplaysDataType": []})",
         {},
         "duplicate field `SPDisplaysDataType`"},
        {R"({"SPDisplaysDataType": [{"_name": "a", "sppci_cores": 8}]})", {}, "invalid type"},
        {R"({"SPDisplaysDataType": [{"_name": {"x": 1}}]})", {}, "invalid type"},
        {R"([[["a", "model"]]])", {}, "invalid length 2"},
        {R"({"SPDisplaysDataType": []} x)", {}, "serde_from_json_string error: "},
        {"", {}, "unexpected end of input"},
    };
    for (const Case& c : cases) {
        const auto adapters =
            DisplayShellInfo::from_mac_tool_lines(c.text.empty() ? Lines{} : Lines{c.text});
        if (c.failure.empty()) {
            ASSERT_TRUE(adapters.has_value()) << c.text << "\n" << adapters.error().detailed();
            EXPECT_EQ(*adapters, c.adapters) << c.text;
        } else {
            EXPECT_NE(error_text(adapters).find(c.failure), std::string::npos)
                << c.text << "\n"
                << error_text(adapters);
        }
    }
}

TEST(WindowsVideoControllerTable, RowsBelowTheHeaderAndRuleBecomeAdapters) {
    const Lines lines = {"garbage before\n",
                         "----\n",
                         "DriverVersion   DriverDate  Name\n",
                         "-------------   ----------  ----\n",
                         "27.20.100.8681  20200910  Intel(R)   UHD    Graphics\n",
                         "1.0 2021\n"};
    const auto adapters = DisplayShellInfo::from_windows_table_lines(lines);
    ASSERT_TRUE(adapters.has_value()) << adapters.error().detailed();
    ASSERT_EQ(adapters->size(), 2u);
    EXPECT_EQ((*adapters)[0].p_driver_version, "27.20.100.8681");
    EXPECT_EQ((*adapters)[0].p_driver_date, "20200910");
    EXPECT_EQ((*adapters)[0].p_gpu_name, "Intel(R) UHD Graphics");
    EXPECT_FALSE((*adapters)[0].p_core_size.has_value());
    EXPECT_EQ((*adapters)[1].p_gpu_name, "") << "a row of two columns has no name";

    const auto short_row = DisplayShellInfo::from_windows_table_lines(
        {"DriverVersion DriverDate Name\n", "---- ---- ----\n", "1.0\n"});
    EXPECT_NE(error_text(short_row).find("Option<String> value_unwrap_position is empty"),
              std::string::npos);
}

TEST(DisplayRoute, TheBuildTargetChoosesTheRoute) {
    using Target = crab_base::ConstValueEnumArchOsEnv;
    struct Case {
        Target target;
        DisplayRoute route;
        std::string_view os_name;
    };
    const std::vector<Case> cases = {
        {Target::X86_64AppleDarwin, DisplayRoute::MacTool, ""},
        {Target::Aarch64AppleDarwin, DisplayRoute::MacTool, ""},
        {Target::X86_64PcWindowsMsvc, DisplayRoute::WindowsQuery, ""},
        {Target::X86_64PcWindowsGnu, DisplayRoute::WindowsQuery, ""},
        {Target::I686PcWindowsMsvc, DisplayRoute::WindowsQuery, ""},
        {Target::I686PcWindowsGnu, DisplayRoute::WindowsQuery, ""},
        {Target::X86_64UnknownLinuxGnu, DisplayRoute::Unsupported, "OsLinux"},
        {Target::Aarch64UnknownLinuxGnu, DisplayRoute::Unsupported, "OsLinux"},
        {Target::I686UnknownLinuxGnu, DisplayRoute::Unsupported, "OsLinux"},
        {Target::Wasm32UnknownUnknown, DisplayRoute::Unsupported, "OsUnknown"},
    };
    ASSERT_EQ(cases.size(), Target::default_enum_vector().size()) << "every target has its route";
    for (const Case& c : cases) {
        const DisplayRouteChoice choice = DisplayShellInfo::route_of_target(c.target);
        EXPECT_EQ(choice.route, c.route) << c.target.to_target_string();
        EXPECT_EQ(choice.os_name, c.os_name) << c.target.to_target_string();
    }
}

// Stand-ins for the platforms' tools, first in PATH while the fixture lives.
class StandInTools : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_path_ = vizuzaror_base::CrossedEnv::get_env("PATH").value_or("");
        vizuzaror_base::CrossedEnv::set_env("PATH", directory_->path() + ":" + saved_path_);
    }
    void TearDown() override { vizuzaror_base::CrossedEnv::set_env("PATH", saved_path_); }

    void tool(const std::string& name, const std::string& script) {
        const std::string path = directory_->path() + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::string marker() const { return directory_->path() + "/ran"; }

    std::shared_ptr<vizuzaror_base::ContextAutoDropDirectory> directory_ =
        vizuzaror_base::ContextAutoDropDirectory::create(
            std::filesystem::temp_directory_path().string());
    std::string saved_path_;
};

TEST_F(StandInTools, ThisBuildAsksNoToolAndGivesNoAdapters) {
    tool("system_profiler", "touch '" + marker() + "'");
    tool("powershell", "touch '" + marker() + "'");
    auto collector = std::make_shared<vizuzaror_base::AsyncRwLock<Lines>>();
    const auto result = run(DisplayShellInfo::display_info(collector));
    EXPECT_NE(error_text(result).find("OsLinux not support, using empty"), std::string::npos)
        << error_text(result);
    EXPECT_TRUE(run(DisplayShellInfo::display_info_entry()).empty());
    EXPECT_FALSE(std::filesystem::exists(marker()));
}

TEST_F(StandInTools, TheMacRouteReadsBothStreamsAndCollectsOnlyNonBlankLines) {
    tool("system_profiler",
         "[ \"$1 $2\" = 'SPDisplaysDataType -json' ] || exit 9\n"
         "echo 'warning: no GPU driver' >&2\n"
         "printf '{\\n\\n   \\n\"SPDisplaysDataType\": [\\n{\"_name\": \"a\"}]}\\n'");
    auto collector = std::make_shared<vizuzaror_base::AsyncRwLock<Lines>>();
    const auto adapters =
        run(DisplayShellInfo::display_info_on_route({DisplayRoute::MacTool, {}}, collector));
    ASSERT_TRUE(adapters.has_value()) << adapters.error().detailed();
    EXPECT_EQ(*adapters, std::vector{adapter("a")});
    Lines collected = **collector->try_read();
    std::sort(collected.begin(), collected.end());
    EXPECT_EQ(collected, (Lines{"\"SPDisplaysDataType\": [\n", "warning: no GPU driver\n", "{\n",
                                "{\"_name\": \"a\"}]}\n"}));
}

TEST_F(StandInTools, ASilentToolFailsAndAToolThatHangsIsEndedAfterTwoSeconds) {
    tool("system_profiler", "exit 0");
    auto collector = std::make_shared<vizuzaror_base::AsyncRwLock<Lines>>();
    const auto silent =
        run(DisplayShellInfo::display_info_on_route({DisplayRoute::MacTool, {}}, collector));
    EXPECT_NE(error_text(silent).find("unexpected end of input"), std::string::npos);

    tool("system_profiler", "echo $$ > '" + marker() + "'; echo '{'; exec sleep 30");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(
        run(DisplayShellInfo::display_info_entry_on_route({DisplayRoute::MacTool, {}})).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    std::ifstream pid_file(marker());
    pid_t pid = 0;
    ASSERT_TRUE(pid_file >> pid);
    EXPECT_TRUE(system_test::wait_until(
        [&] { return !std::filesystem::exists("/proc/" + std::to_string(pid)); },
        std::chrono::seconds(10)))
        << "the dropped query kills its tool";
}

TEST_F(StandInTools, TheWindowsRouteWaitsForTheToolAndIgnoresItsExitStatus) {
    tool("powershell",
         "printf '\\nDriverVersion DriverDate Name\\n------------- ---------- ----\\n"
         "31.0 20230101 Basic Display Adapter\\n'; exit 4");
    auto collector = std::make_shared<vizuzaror_base::AsyncRwLock<Lines>>();
    const auto adapters =
        run(DisplayShellInfo::display_info_on_route({DisplayRoute::WindowsQuery, {}}, collector));
    ASSERT_TRUE(adapters.has_value()) << adapters.error().detailed();
    ASSERT_EQ(adapters->size(), 1u);
    EXPECT_EQ((*adapters)[0].p_gpu_name, "Basic Display Adapter");
}

TEST_F(StandInTools, AToolThatCannotStartNamesItsCommand) {
    std::filesystem::remove(directory_->path() + "/system_profiler");
    vizuzaror_base::CrossedEnv::set_env("PATH", directory_->path());
    auto collector = std::make_shared<vizuzaror_base::AsyncRwLock<Lines>>();
    const auto failed =
        run(DisplayShellInfo::display_info_on_route({DisplayRoute::MacTool, {}}, collector));
    const std::string text = error_text(failed);
    EXPECT_NE(text.find("command spawned error: "), std::string::npos) << text;
    EXPECT_NE(text.find("NotFound"), std::string::npos) << text;
    EXPECT_NE(text.find(", command: ProcessCommand {"), std::string::npos) << text;
}

}  // namespace
