// The service keeper's typed requests across processes: each case of typed_scenarios.js starts
// the service-manager role and the downloader role as two hub-role-host processes, the downloader
// stand-in answering by plan, and reads the typed answers that the service-manager role prints.

#include <gtest/gtest.h>

#include <string>

#include "scenario_case.hpp"

namespace {

std::string run_case(const std::string& name) {
    return messaging_e2e::run_scenario("typed", name,
                                       {std::string("TYPED_ROLE_HOST=") + TYPED_ROLE_HOST,
                                        std::string("BARE_ROLE_HOST=") + BARE_ROLE_HOST});
}

TEST(TypedRequestsEndToEnd, EachMemberGetsItsTypedAnswerInTheFutureForm) {
    EXPECT_EQ(run_case("typed-answers"), "");
}

TEST(TypedRequestsEndToEnd, EmptyFailedAndOtherCommandAnswersAreTypedErrorsInTheBlockingForm) {
    EXPECT_EQ(run_case("typed-errors"), "");
}

TEST(TypedRequestsEndToEnd, WithoutTheServiceKeeperEachFormFailsWithTheProxyResult) {
    EXPECT_EQ(run_case("typed-without-keeper"), "");
}

}  // namespace
