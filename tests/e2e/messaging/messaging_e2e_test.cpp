// Hub messaging across processes: each case of messaging_scenarios.js runs as a Node process that
// starts hub-role-host in a data root of its own and talks to it through the hub with `ws`.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_process.hpp"

namespace {

std::string run_case(const std::string& name) {
    const auto root = std::filesystem::path(::testing::TempDir()) /
                      ("messaging-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("HUB_ROLE_HOST=" HUB_ROLE_HOST);
    env.push_back("HUB_SCRIPTS=" HUB_SCRIPTS);
    env.push_back("PROTOC=" VIRAV_PROTOC);
    env.push_back("PROTO_ROOT=" VIRAV_PROTO_ROOT);
    env.push_back("VIRAV_DATA_ROOT=" + root.string());
    const auto out = test_support::run_capture(
        {"/usr/bin/env", "node", MESSAGING_SCRIPTS "/messaging_scenarios.js", name}, &env);
    std::filesystem::remove_all(root);
    if (!WIFEXITED(out.status) || WEXITSTATUS(out.status) != 0)
        return "case failed (" + std::to_string(out.status) + "):\n" + out.out;
    return "";
}

TEST(MessagingEndToEnd, TheEngineServesThePageThroughItsRouterAndAnswersUnderEachIdentifier) {
    EXPECT_EQ(run_case("engine-serves"), "");
}

TEST(MessagingEndToEnd, TheEngineAsksThePageAndEachAnswerCompletesItsRequestOnce) {
    EXPECT_EQ(run_case("engine-asks-page"), "");
}

TEST(MessagingEndToEnd, TraceRecordsOfTheHubAndTheEngineClientHoldNoSecret) {
    EXPECT_EQ(run_case("secret-stays-out-of-logs"), "");
}

TEST(MessagingEndToEnd, TenThousandRequestsDroppedWhileWaitingLeaveThePendingMapEmpty) {
    EXPECT_EQ(run_case("dropped-requests-leave-no-entry"), "");
}

TEST(MessagingEndToEnd, EachHostingRoleStartsItsHubAndItsClientRoleJoinsIt) {
    EXPECT_EQ(run_case("roles-join-their-hubs"), "");
}

}  // namespace
