// The reply decoders as a plug-in calls them: bytes that protoc wrote land in the slot, bad bytes
// leave it alone, the slot says whether a reply was stored, and a slot that demands one
// command's answer takes nothing else.

#include "vudo_proto_socket_bridge/wrapper_client_trait_system/proto_rust_method.hpp"

#include <gtest/gtest.h>

#include "bridge_test_support.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/payload_types.hpp"

namespace {

using namespace vudo_proto_socket_bridge;
using Slot = ReplySlot<CommandToUdpClientResponse>;

std::int32_t decode(Slot& slot, const std::vector<std::uint8_t>& bytes) {
    return ProtoRustMethod::set_rust_proto_closure<CommandToUdpClientResponse>(&slot, bytes.data(),
                                                                               bytes.size());
}

std::vector<std::uint8_t> failed_reply(const std::string& text) {
    return bridge_test::protoc_encode(
        "command.module_native.to_udp_client.command_to_udp_client.CommandToUdpClientResponse",
        "proto_google_orrin/command/module_native/to_udp_client/command_to_udp_client.proto",
        "a_cancel_download_task_12_response_data { failed_to_udp_client_12_response { "
        "error_message: \"" +
            text + "\" } }");
}

TEST(ReplyDecoder, ProtocBytesLandInTheSlot) {
    const auto bytes = failed_reply("no such task");
    ASSERT_FALSE(bytes.empty());
    Slot slot;
    EXPECT_EQ(decode(slot, bytes), 0);
    EXPECT_TRUE(slot.stored);
    EXPECT_EQ(slot.value, CommandToUdpClientResponse::decode(bytes).value());
    EXPECT_EQ(slot.value.to_udp_client_response_either_data->index(), 2u);
    EXPECT_NE(slot.value.debug_text().find("no such task"), std::string::npos);
}

TEST(ReplyDecoder, BadBytesLeaveTheSlotAsItWas) {
    const std::vector<std::vector<std::uint8_t>> bad = {
        {0x52, 0x05, 0x0A},  // a field cut inside its length
        {0x08},              // a varint key without its value
        {0x08, 0xFF},        // a cut varint
        {0x00, 0x01},        // field number 0
        {0x56},              // wire type 6
        {0x57},              // wire type 7
    };
    for (const auto& bytes : bad) {
        Slot slot;
        const auto before = failed_reply("before");
        ASSERT_EQ(decode(slot, before), 0);
        slot.stored = false;
        EXPECT_EQ(decode(slot, bytes), -1) << bytes.size();
        EXPECT_FALSE(slot.stored);
        EXPECT_EQ(slot.value, CommandToUdpClientResponse::decode(before).value());
    }
}

TEST(ReplyDecoder, ABadReplyLeavesOneErrorRecord) {
    Slot slot;
    ASSERT_EQ(decode(slot, {}), 0);
    const std::size_t before = bridge_test::logged("proto merge error: ");
    EXPECT_EQ(decode(slot, {0x08, 0xFF}), -1);
    EXPECT_EQ(bridge_test::logged("proto merge error: "), before + 1);
}

TEST(ReplyDecoder, UnknownFieldsAreSkipped) {
    auto bytes = std::vector<std::uint8_t>{0xB8, 0x06, 0x2A};  // field 103, varint 42
    const auto known = failed_reply("kept");
    bytes.insert(bytes.end(), known.begin(), known.end());
    Slot slot;
    EXPECT_EQ(decode(slot, bytes), 0);
    EXPECT_EQ(slot.value, CommandToUdpClientResponse::decode(known).value());
}

TEST(ReplyDecoder, OfTwoRepliesTheLastGoodOneStays) {
    Slot slot;
    EXPECT_EQ(decode(slot, failed_reply("first")), 0);
    EXPECT_EQ(decode(slot, failed_reply("second")), 0);
    EXPECT_NE(slot.value.debug_text().find("second"), std::string::npos);
    EXPECT_EQ(decode(slot, {0x08}), -1);
    EXPECT_NE(slot.value.debug_text().find("second"), std::string::npos);
    EXPECT_TRUE(slot.stored);
}

TEST(ReplyDecoder, AnEmptyReplyStoresTheDefault) {
    Slot slot;
    ASSERT_EQ(decode(slot, failed_reply("replaced")), 0);
    slot.stored = false;
    EXPECT_EQ(
        ProtoRustMethod::set_rust_proto_closure<CommandToUdpClientResponse>(&slot, nullptr, 0), 0);
    EXPECT_TRUE(slot.stored);
    EXPECT_EQ(slot.value, CommandToUdpClientResponse{});
    // The default holds the first command's answer, not an unset choice.
    EXPECT_EQ(slot.value.to_udp_client_response_either_data->index(), 0u);
}

TEST(ReplyDecoder, NullPointersAreRefusedWithoutTouchingMemory) {
    const std::uint8_t byte = 0;
    EXPECT_EQ(
        ProtoRustMethod::set_rust_proto_closure<CommandToUdpClientResponse>(nullptr, &byte, 1), -1);
    EXPECT_EQ(
        ProtoRustMethod::set_rust_proto_closure<CommandToUdpClientResponse>(nullptr, nullptr, 0),
        -1);
    Slot slot;
    EXPECT_EQ(
        ProtoRustMethod::set_rust_proto_closure<CommandToUdpClientResponse>(&slot, nullptr, 4), -1);
    EXPECT_FALSE(slot.stored);
}

TEST(ReplyDecoder, ADemandingSlotTakesOnlyTheCommandsAnswer) {
    using Reply = CommandToTencentLiveClientResponse;
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string refusal;  // empty when the reply is taken
    };
    const std::vector<Case> cases = {
        {{0x92, 0x01, 0x02, 0x0A, 0x00}, ""},                    // 18's success
        {{0x92, 0x01, 0x05, 0x12, 0x03, 0x0A, 0x01, 0x78}, ""},  // 18's failure "x"
        {{0x52, 0x02, 0x0A, 0x00}, "reply does not answer command 18"},
        {{}, "answer without a command member"},
        {{0x92, 0x01, 0x00}, "answer of command 18 without a success or failure member"},
        {{0x92, 0x01}, "proto merge error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        ReplySlot<Reply> slot;
        slot.demand = AnswerDemand{vudo_proto_helpers::kTencentLiveClientAnswers, 18};
        const std::int32_t result =
            ProtoRustMethod::set_rust_proto_closure<Reply>(&slot, c.bytes.data(), c.bytes.size());
        if (c.refusal.empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(slot.stored);
            EXPECT_EQ(slot.value, Reply::decode(c.bytes).value());
            EXPECT_FALSE(slot.refusal.has_value());
            continue;
        }
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(slot.stored);
        EXPECT_EQ(slot.value, Reply{});
        ASSERT_TRUE(slot.refusal.has_value());
        EXPECT_NE(slot.refusal->compact().find(c.refusal), std::string::npos)
            << slot.refusal->compact();
    }
}

}  // namespace
