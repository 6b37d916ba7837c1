// The online check across processes: each case of online_scenarios.js runs as a Node process
// that starts hub-role-host in a data root of its own and plays its hub's other side.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_process.hpp"

namespace {

std::string run_case(const std::string& name) {
    const auto root = std::filesystem::path(::testing::TempDir()) /
                      ("online-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("HUB_ROLE_HOST=" HUB_ROLE_HOST);
    env.push_back("HUB_SCRIPTS=" HUB_SCRIPTS);
    env.push_back("PROTO_ROOT=" VIRAV_PROTO_ROOT);
    env.push_back("VIRAV_DATA_ROOT=" + root.string());
    const auto out = test_support::run_capture(
        {"/usr/bin/env", "node", MESSAGING_SCRIPTS "/online_scenarios.js", name}, &env);
    std::filesystem::remove_all(root);
    if (!WIFEXITED(out.status) || WEXITSTATUS(out.status) != 0)
        return "case failed (" + std::to_string(out.status) + "):\n" + out.out;
    return "";
}

class OnlineCheckEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(OnlineCheckEndToEnd, EndsAsTheHubsAnswersSay) { EXPECT_EQ(run_case(GetParam()), ""); }

// The target online before the check, coming online during it, never; a fake hub that lists it
// from the fourth query, one that never answers, and one that is gone after its first answer.
INSTANTIATE_TEST_SUITE_P(Cases, OnlineCheckEndToEnd,
                         ::testing::Values("online-before", "online-during", "online-never",
                                           "fake-hub-fourth", "fake-hub-swallows", "hub-gone"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
