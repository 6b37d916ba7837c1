// Hub messaging across processes: each case of messaging_scenarios.js runs as a Node process that
// starts hub-role-host in a data root of its own and talks to it through the hub with `ws`.

#include <gtest/gtest.h>

#include <string>

#include "scenario_case.hpp"

namespace {

std::string run_case(const std::string& name) {
    return messaging_e2e::run_scenario("messaging", name);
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

TEST(MessagingEndToEnd, ConcurrentFirstCallersShareOneStartAndItsFailure) {
    EXPECT_EQ(run_case("first-start-shared-by-every-caller"), "");
}

TEST(MessagingEndToEnd, AChildOfAHubHostingProcessHoldsNoSocket) {
    EXPECT_EQ(run_case("children-hold-no-socket"), "");
}

TEST(MessagingEndToEnd, EachHostingRoleStartsItsHubAndItsClientRoleJoinsIt) {
    EXPECT_EQ(run_case("roles-join-their-hubs"), "");
}

}  // namespace
