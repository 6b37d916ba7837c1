// The downloader across processes: each case of downloader_scenarios.js runs the real engine-host
// as client type 12, staged beside the fixture plug-ins with the real downloader plug-in, against
// hub-role-host hosting the service manager's hub, with Caddy and the fault server as download
// peers, and plays the interface's side of the hub with a Node `ws` client.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_server.hpp"
#include "host_stage.hpp"
#include "test_process.hpp"
#include "web_test_peers.hpp"

namespace {

namespace fs = std::filesystem;
using engine_host_e2e::HostStage;

// The case's peers beside the hub and the downloader: Caddy serving one file, the fault server
// and the allowed root of the download targets.
struct DownloadPeers {
    web_test_peers::ScratchDirectory scratch;
    web_test_peers::CaddyServer caddy{scratch};
    fault_server::FaultServer faults{scratch};

    DownloadPeers() {
        std::filesystem::create_directories(targets());
        web_test_peers::make_file(caddy.www() + "/payload.bin", 3 * 1024 * 1024 + 5);
    }
    std::string targets() const { return scratch / "targets"; }
    std::vector<std::string> env() const {
        return {"WWW=" + caddy.www(), "HTTPS_PORT=" + std::to_string(caddy.https_port()),
                "CADDY_CA=" + caddy.root_ca(), "FAULT_PORT=" + std::to_string(faults.port()),
                "TARGETS=" + targets()};
    }
};

std::string run_case(const std::string& name, const std::vector<std::string>& extra_env = {}) {
    const HostStage stage(engine_host_e2e::all_fixtures_but("plugin-quic-fetch"));
    fs::create_symlink(QUIC_FETCH_PLUGIN,
                       stage.dir() / engine_host_e2e::fixture_file_name("plugin-quic-fetch"));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("STAGE_HOST=" + stage.program().string());
    env.push_back("STAGE_ROOT=" + stage.root().string());
    env.push_back(std::string("HUB_ROLE_HOST=") + HUB_ROLE_HOST);
    env.push_back(std::string("QUIC_FETCH_ONLINE_HOST=") + QUIC_FETCH_ONLINE_HOST);
    env.push_back(std::string("HUB_CLIENT=") + HUB_CLIENT);
    env.push_back(std::string("PROTO_ROOT=") + VIRAV_PROTO_ROOT);
    env.push_back("PROTOC=" VIRAV_PROTOC);
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    const auto out = test_support::run_capture(
        {"/usr/bin/env", "node", std::string(SCENARIO_SCRIPTS) + "/downloader_scenarios.js", name},
        &env);
    if (!WIFEXITED(out.status) || WEXITSTATUS(out.status) != 0) {
        ADD_FAILURE() << "case failed (" << out.status << ")";
        return out.out;
    }
    return "";
}

TEST(DownloaderScenarios, DebugCommandsAreEchoedInTheRequestsCodeAndContext) {
    EXPECT_EQ(run_case("debug-echo"), "");
}

std::string run_download_case(const std::string& name) {
    const DownloadPeers peers;
    if (!peers.caddy.ready()) return "caddy did not start: " + peers.caddy.output();
    if (peers.faults.port() <= 0) return "the fault server did not start";
    return run_case(name, peers.env());
}

TEST(DownloaderScenarios, DownloadsSendProgressToTheRequesterAndEndWithTheFile) {
    EXPECT_EQ(run_download_case("download-with-progress"), "");
}

TEST(DownloaderScenarios, ACancelDuringASlowDownloadEndsItAndRemovesItsFile) {
    EXPECT_EQ(run_download_case("cancel-slow-download"), "");
}

TEST(DownloaderScenarios, ARequesterWithoutACommandSetForProgressGetsNoneAndItsFile) {
    EXPECT_EQ(run_download_case("requester-without-progress"), "");
}

TEST(DownloaderScenarios, ARequesterThatNeverAnswersProgressStillGetsItsFile) {
    EXPECT_EQ(run_download_case("silent-requester"), "");
}

TEST(DownloaderScenarios, TheStartEntryReturnsZeroOnceTheHubListsTheDownloader) {
    EXPECT_EQ(run_case("online-entry-returns"), "");
}

TEST(DownloaderScenarios, WithoutAHubTheOnlineCheckGivesUpAfterSixAttemptsAndTheProcessWaits) {
    EXPECT_EQ(run_case("online-without-hub"), "");
}

TEST(DownloaderScenarios, TheEndOfTheWatchedProcessEndsTheDownloaderWithStatusZero) {
    EXPECT_EQ(run_case("watched-process-ends"), "");
}

}  // namespace
