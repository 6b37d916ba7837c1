// The command hub's requests to the page across processes: each case of page_scenarios.js runs as
// a Node process that starts command-hub-page-host in a data root of its own and plays the page.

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
                      ("page-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string("PAGE_HOST=") + PAGE_HOST);
    env.push_back(std::string("HUB_CLIENT=") + HUB_CLIENT);
    env.push_back(std::string("PROTO_ROOT=") + VIRAV_PROTO_ROOT);
    env.push_back("VIRAV_DATA_ROOT=" + root.string());
    const auto out = test_support::run_capture(
        {"/usr/bin/env", "node", std::string(PAGE_SCRIPTS) + "/page_scenarios.js", name}, &env);
    std::filesystem::remove_all(root);
    if (!WIFEXITED(out.status) || WEXITSTATUS(out.status) != 0)
        return "case failed (" + std::to_string(out.status) + "):\n" + out.out;
    return "";
}

TEST(CommandHubPage, ThePageAnswersEachFormAndRepliesAreMatchedByIdentifier) {
    EXPECT_EQ(run_case("answer"), "");
}

TEST(CommandHubPage, WithoutAPageRequestsEndAtTheirDeadlineAndTypesAreChecked) {
    EXPECT_EQ(run_case("no-page"), "");
}

}  // namespace
