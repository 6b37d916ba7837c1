// The service manager's requests across processes: each case of service_manager_scenarios.js runs
// the real engine-host in role 11, staged beside the fixture plug-ins with the real service keeper
// and single-instance plug-ins and the downloader double, and plays the interface's side of the
// hub with a Node `ws` client (or lets the service manager run its download exercise).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_stage.hpp"
#include "test_process.hpp"

namespace {

namespace fs = std::filesystem;
using engine_host_e2e::HostStage;

std::string run_case(const std::string& name) {
    std::vector<std::string> fixtures;
    for (const auto& library : engine_host_e2e::all_fixtures())
        if (library != "plugin-service-keeper" && library != "plugin-sole-launch" &&
            library != "plugin-quic-fetch")
            fixtures.push_back(library);
    const HostStage stage(fixtures);
    for (const auto& [library, file] :
         {std::pair{"plugin-service-keeper", fs::path(SERVICE_KEEPER_PLUGIN)},
          std::pair{"plugin-sole-launch", fs::path(SOLE_LAUNCH_PLUGIN)},
          std::pair{"plugin-quic-fetch",
                    fs::path(QUIC_FETCH_DOUBLE_DIR) /
                        engine_host_e2e::fixture_file_name("plugin-quic-fetch")}})
        fs::create_symlink(file, stage.dir() / engine_host_e2e::fixture_file_name(library));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("STAGE_HOST=" + stage.program().string());
    env.push_back("STAGE_ROOT=" + stage.root().string());
    env.push_back("FIXTURE_CALL_LOG=" + stage.call_log().string());
    env.push_back("QUIC_FETCH_LOG=" + (stage.dir() / "downloader.txt").string());
    env.push_back(std::string("HUB_CLIENT=") + HUB_CLIENT);
    env.push_back(std::string("PROTO_ROOT=") + VIRAV_PROTO_ROOT);
    const auto out = test_support::run_capture(
        {"/usr/bin/env", "node", std::string(SCENARIO_SCRIPTS) + "/service_manager_scenarios.js",
         name},
        &env);
    if (!WIFEXITED(out.status) || WEXITSTATUS(out.status) != 0) {
        ADD_FAILURE() << "case failed (" << out.status << ")";
        return out.out;
    }
    return "";
}

TEST(ServiceManagerRequests, LaunchesOfEveryKindAreAnsweredAndTheirChildrenFollowed) {
    EXPECT_EQ(run_case("launch-requests"), "");
}

TEST(ServiceManagerRequests, ARequestWithoutACommandIsAnsweredWithNothing) {
    EXPECT_EQ(run_case("empty-request"), "");
}

TEST(ServiceManagerRequests, AWarmUpEndedByASignalIsAnsweredAfterItsEnd) {
    EXPECT_EQ(run_case("warm-up-signal"), "");
}

TEST(ServiceManagerRequests, TheDownloadExerciseRunsItsCyclesInTheFutureForm) {
    EXPECT_EQ(run_case("download-exercise-future"), "");
}

TEST(ServiceManagerRequests, TheDownloadExerciseTwiceLaunchesOneDownloaderInTheBlockingForm) {
    EXPECT_EQ(run_case("download-exercise-blocking-twice"), "");
}

}  // namespace
