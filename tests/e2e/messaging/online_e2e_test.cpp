// The online check across processes: each case of online_scenarios.js runs as a Node process
// that starts hub-role-host in a data root of its own and plays its hub's other side.

#include <gtest/gtest.h>

#include <string>

#include "scenario_case.hpp"

namespace {

std::string run_case(const std::string& name) {
    return messaging_e2e::run_scenario("online", name);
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
