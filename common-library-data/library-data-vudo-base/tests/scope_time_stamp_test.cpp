// The timed log scope: its two texts, with and without a result text, and its process-wide count.
#include "vudo_base/scope_time_stamp.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& printed() {
    static std::vector<std::string> texts;
    return texts;
}

void keep(std::string text) { printed().push_back(std::move(text)); }

TEST(ScopeTimeStamp, OpensAndClosesWithItsIndexedLabel) {
    printed().clear();
    { vudo_base::ScopeTimeStamp scope(&keep, "first label"); }
    {
        vudo_base::ScopeTimeStamp scope(&keep, "second label");
        scope.set_result_text("call result: -1");
    }
    ASSERT_EQ(printed().size(), 4u);
    std::smatch first;
    ASSERT_TRUE(std::regex_match(printed()[0], first,
                                 std::regex("scope, index: 0x([0-9A-F]+), first label")))
        << printed()[0];
    const unsigned long index = std::stoul(first[1].str(), nullptr, 16);
    EXPECT_TRUE(std::regex_match(
        printed()[1], std::regex("scope finished, cost [0-9]+ micro sec\\(s\\), index: 0x" +
                                 first[1].str() + ", first label")))
        << printed()[1];
    char next[32];
    std::snprintf(next, sizeof next, "%lX", index + 1);
    EXPECT_EQ(printed()[2], std::string("scope, index: 0x") + next + ", second label");
    EXPECT_TRUE(std::regex_match(
        printed()[3], std::regex("scope finished, cost [0-9]+ micro sec\\(s\\), index: 0x" +
                                 std::string(next) + ", second label\ncall result: -1")))
        << printed()[3];
}

}  // namespace
