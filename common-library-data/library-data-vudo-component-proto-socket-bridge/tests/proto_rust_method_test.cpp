// The reply decoders as a plug-in calls them: bytes that protoc wrote land in the slot, bad bytes
// leave it alone, and the slot says whether a reply was stored.

#include "vudo_proto_socket_bridge/wrapper_client_trait_system/proto_rust_method.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bridge_test_support.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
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

// How often the text occurs in this process's log files (their names carry its process id).
std::size_t logged(const std::string& needle) {
    const std::string own = "." + std::to_string(::getpid()) + ".log";
    std::size_t count = 0;
    const std::string directory = vizuzaror_base::ConstValueDirectory::get_log_directory_path();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file() ||
            entry.path().filename().string().find(own) == std::string::npos)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        for (std::size_t at = text.find(needle); at != std::string::npos;
             at = text.find(needle, at + 1))
            ++count;
    }
    return count;
}

TEST(ReplyDecoder, ABadReplyLeavesOneErrorRecord) {
    Slot slot;
    ASSERT_EQ(decode(slot, {}), 0);
    const std::size_t before = logged("proto merge error: ");
    EXPECT_EQ(decode(slot, {0x08, 0xFF}), -1);
    EXPECT_EQ(logged("proto merge error: "), before + 1);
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

}  // namespace
