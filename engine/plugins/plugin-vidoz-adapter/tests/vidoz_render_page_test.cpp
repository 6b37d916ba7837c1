// The Vidoz adapter's render events across processes: each case of vidoz_render_page.js runs as
// a Node process that starts vidoz-render-page-host in a data root of its own and plays the page;
// the peer case adds a channel service and a stand-in engine user of another process.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_process.hpp"

namespace {

std::string run_case(const std::string& name) {
    const auto root = std::filesystem::path(::testing::TempDir()) /
                      ("vidoz-render-page-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string("PAGE_HOST=") + PAGE_HOST);
    env.push_back(std::string("HUB_CLIENT=") + HUB_CLIENT);
    env.push_back(std::string("PROTO_ROOT=") + VIRAV_PROTO_ROOT);
    env.push_back("VIRAV_DATA_ROOT=" + root.string());
    env.push_back(std::string("CHANNEL_SERVICE=") + CHANNEL_SERVICE_PROGRAM);
    env.push_back(std::string("CHANNEL_PEER=") + CHANNEL_PEER_PROGRAM);
    const auto out = test_support::run_capture(
        {"/usr/bin/env", "node", std::string(PAGE_SCRIPTS) + "/vidoz_render_page.js", name}, &env);
    std::filesystem::remove_all(root);
    if (!WIFEXITED(out.status) || WEXITSTATUS(out.status) != 0)
        return "case failed (" + std::to_string(out.status) + "):\n" + out.out;
    return "";
}

TEST(VidozAdapterRenderPage, EveryCallbackInEitherFormReachesThePageAsOneEvent) {
    EXPECT_EQ(run_case("table"), "");
}

TEST(VidozAdapterRenderPage, SendsThePageAnswersWronglyEmptyOrNeverAreReleasedOnce) {
    EXPECT_EQ(run_case("abandon"), "");
}

TEST(VidozAdapterRenderPage, AUserOfAnotherProcessJoiningAndLeavingTheChannelReachesThePage) {
    EXPECT_EQ(run_case("peer"), "");
}

}  // namespace
