#include "vudo_proto_socket_bridge/wrapper_client_trait_system/answer_demand.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "spaced_hex.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"

namespace vudo_proto_socket_bridge {
namespace {

struct DemandCase {
    const char* name;
    const char* request_hex;
    bool demanded;
    std::uint32_t command;
};

// The owed answer follows the member the decoded request holds, which is the last member its
// bytes carried; a request that holds no command of the table is owed the set's fallback.
TEST(AnswerDemand, IsTheMemberTheDecodedRequestHoldsOrTheSetsFallback) {
    const DemandCase cases[] = {
        {"no bytes", "", true, 10},
        {"command 18", "92 01 00", true, 18},
        {"command 18, then command 10: the later member holds", "92 01 00 52 00", true, 10},
        {"command 10, then command 18", "52 00 92 01 00", true, 18},
        {"a member outside the schema", "FA 3E 00", true, 10},
        {"the empty member", "82 4E 00", true, 10},
        {"the diagnostic member", "A0 06 00", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = test_support::bytes(c.request_hex);
        const auto request = CommandToTencentLiveClientRequest::decode(bytes);
        ASSERT_TRUE(request.has_value());
        const auto demand = answer_demand(
            kTencentLiveClientAnswerSet, held_member(request->to_tencent_live_request_either_data));
        ASSERT_EQ(demand.has_value(), c.demanded);
        if (demand) {
            EXPECT_EQ(demand->command, c.command);
        }
    }
}

}  // namespace
}  // namespace vudo_proto_socket_bridge
