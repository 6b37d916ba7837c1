// The byte-copy callbacks: their codes for null, empty and undecodable input, and what they
// leave in the message or string.
#include "live_adapter_glue/set_proto_closure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proto_google_orrin/business/information/ship_element_vector.msg.hpp"

namespace {

using ShipElementVector =
    ::vudo_google_proto::business::information::ship_element_vector::ShipElementVector;
using live_adapter_glue::set_proto_closure;
using live_adapter_glue::set_string_closure;

TEST(SetProtoClosure, CodesForEachKindOfInput) {
    const std::vector<std::uint8_t> listed{0x18, 0x00, 0x18, 0xAC, 0x02};
    const std::vector<std::uint8_t> truncated{0x18};
    ShipElementVector message;
    EXPECT_EQ(set_proto_closure<ShipElementVector>(nullptr, listed.data(), listed.size()), -1);
    EXPECT_EQ(set_proto_closure<ShipElementVector>(&message, nullptr, 3), -1);
    EXPECT_EQ(set_proto_closure<ShipElementVector>(&message, listed.data(), 0), -1004);
    EXPECT_EQ(set_proto_closure<ShipElementVector>(&message, truncated.data(), truncated.size()),
              -1006);
    ASSERT_EQ(set_proto_closure<ShipElementVector>(&message, listed.data(), listed.size()), 0);
    EXPECT_EQ(message.element_vector_usize, (std::vector<std::uint64_t>{0, 300}));
}

TEST(SetStringClosure, ReplacesTheContent) {
    std::string text = "before";
    const std::string bytes = "after";
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(set_string_closure(nullptr, data, bytes.size()), -1);
    EXPECT_EQ(set_string_closure(&text, nullptr, 1), -1);
    ASSERT_EQ(set_string_closure(&text, data, bytes.size()), 0);
    EXPECT_EQ(text, "after");
    ASSERT_EQ(set_string_closure(&text, data, 0), 0);
    EXPECT_EQ(text, "");
}

}  // namespace
