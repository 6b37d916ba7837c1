// Roles and modes whose plug-in libraries are not there: every proxy answers -1, the dispatcher
// logs that result where it has a record for it and ends with the exit status of its path.
#include <gtest/gtest.h>

#include "host_stage.hpp"

namespace {

using engine_host_e2e::HostStage;

struct MissingCase {
    std::string name;
    std::vector<std::string> arguments;
    int exit_code;
    // Records that the run writes, in this order.
    std::vector<std::string> records;
};

// Test names and failure texts show the case by its name.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingPlugIns : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingPlugIns, ReportTheProxyResultAndEndCleanly) {
    const MissingCase& c = GetParam();
    const HostStage stage(std::vector<std::string>{});
    const auto run = stage.run(c.arguments, "", std::chrono::seconds(150));
    EXPECT_EQ(run.exit_code(), c.exit_code) << run.out;
    EXPECT_TRUE(stage.calls().empty());
    std::size_t at = 0;
    for (const auto& record : c.records) {
        at = run.out.find(record, at);
        ASSERT_NE(at, std::string::npos) << "missing in order: " << record << "\n" << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roles, MissingPlugIns,
    ::testing::Values(
        MissingCase{"LiveEngine",
                    {},
                    0,
                    {"plugin_r_command_hub_13_0_live_engine_check_self_online result: -1",
                     "loop render_with_face err: -1"}},
        MissingCase{
            "ServiceManager",
            {"--process-category=WebClientServiceManager", "--feature-flag=500"},
            0,
            {"plugin_r_service_keeper_13_1_service_manager_check_self_online err: -1",
             "plugin_r_service_keeper_12_0_udp_client_example_process_download result: -1"}},
        MissingCase{"Downloader",
                    {"--process-category=WebClientUdpDownloader"},
                    0,
                    {"plugin_r_quic_fetch_13_2_udp_client_check_self_online result: -1"}},
        MissingCase{
            "WarmUp",
            {"--process-category=WebClientWarmEngineLive"},
            0,
            {"scope, index: 0x0, ProtoClientInfo_ProtoClientType_WebClientWarmEngineLive warm",
             "scope finished, cost "}},
        MissingCase{"DisplayCapture",
                    {"--feature-flag=ProcessDisplayTencentCapture"},
                    0,
                    {"just_register_plugin_screen_probe err: -1", "loop render_with_face err: -1"}},
        // The motion call's -1 is the result once the wait has succeeded.
        MissingCase{"Motion",
                    {"--feature-flag=600"},
                    255,
                    {"plugin_r_motion_rig_11_0_example_movement_task result: -1",
                     "binary_g_engine_host_90_pending_wait_on result: 0"}}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

}  // namespace
