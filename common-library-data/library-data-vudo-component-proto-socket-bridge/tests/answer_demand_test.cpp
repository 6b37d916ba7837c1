#include "vudo_proto_socket_bridge/wrapper_client_trait_system/answer_demand.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "spaced_hex.hpp"

namespace vudo_proto_socket_bridge {
namespace {

struct DemandCase {
    const char* name;
    const char* request_hex;
    bool demanded;
    std::uint32_t command;
};

TEST(AnswerDemand, IsTheLastMemberOfTheRequestOrTheSetsFallback) {
    const DemandCase cases[] = {
        {"no bytes", "", true, 10},
        {"command 18", "92 01 00", true, 18},
        {"command 18, then command 10: the later member holds", "92 01 00 52 00", true, 10},
        {"command 10, then command 18", "52 00 92 01 00", true, 18},
        {"a member outside the table", "FA 3E 00", true, 10},
        {"the diagnostic member", "A2 06 00", false, 0},
        {"a member whose bytes do not decode", "92 01 05", true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> request = test_support::bytes(c.request_hex);
        const auto demand = answer_demand(kTencentLiveClientAnswerSet, request);
        ASSERT_EQ(demand.has_value(), c.demanded);
        if (demand) {
            EXPECT_EQ(demand->command, c.command);
        }
    }
}

}  // namespace
}  // namespace vudo_proto_socket_bridge
