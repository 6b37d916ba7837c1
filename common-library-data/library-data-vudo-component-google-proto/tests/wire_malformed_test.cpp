// Malformed protocol-buffers input: each fault gives its description and the field path.

#include <gtest/gtest.h>

#include "envelope_types.hpp"
#include "test_support.hpp"

namespace proto_test {
namespace {

struct Malformed {
    const char* what;
    const char* bytes;
    const char* error;
};

template <class M>
void expect_errors(const std::vector<Malformed>& cases) {
    for (const auto& c : cases) {
        const auto r = M::decode(hex(c.bytes));
        ASSERT_FALSE(r.has_value()) << c.what;
        ASSERT_EQ(r.error().size(), 1U);
        EXPECT_EQ(r.error().elements()[0]->debug_text(false),
                  std::string("failed to decode Protobuf message: ") + c.error)
            << c.what;
    }
}

TEST(WireMalformed, ClientInfo) {
    expect_errors<ProtoClientInfo>({
        {"truncated varint", "08", "ProtoClientInfo.client_type: invalid varint"},
        {"varint of eleven bytes", "08 FF FF FF FF FF FF FF FF FF 02",
         "ProtoClientInfo.client_type: invalid varint"},
        {"truncated key", "80", "invalid varint"},
        {"field number 0", "00 00", "invalid tag value: 0"},
        {"wire type 6", "0E", "invalid wire type value: 6"},
        {"key above 32 bits", "80 80 80 80 10", "invalid key value: 4294967296"},
        {"wrong wire type", "0A 00",
         "ProtoClientInfo.client_type: invalid wire type: LengthDelimited (expected Varint)"},
        {"string as varint", "10 01",
         "ProtoClientInfo.client_id: invalid wire type: Varint (expected LengthDelimited)"},
        {"length past the input", "12 05 61", "ProtoClientInfo.client_id: buffer underflow"},
        {"invalid UTF-8", "12 01 FF",
         "ProtoClientInfo.client_id: invalid string value: data is not UTF-8 encoded"},
        {"encoded surrogate", "12 03 ED A0 80",
         "ProtoClientInfo.client_id: invalid string value: data is not UTF-8 encoded"},
        {"overlong form", "12 02 C0 80",
         "ProtoClientInfo.client_id: invalid string value: data is not UTF-8 encoded"},
        {"stray end group", "2C", "unexpected end group tag"},
        {"unterminated group", "2B 08 01", "invalid varint"},
        {"truncated fixed64 of an unknown field", "29 01 02", "buffer underflow"},
    });
}

TEST(WireMalformed, NestedFaultsNameEveryEnclosingField) {
    expect_errors<ProtoRemoteInfo>({
        {"field overruns its body", "12 01 10 05",
         "ProtoRemoteInfo.port_listening_data_info: delimited length exceeded"},
        {"oneof member of the wrong wire type", "12 02 12 00",
         "ListeningPortInfo.port_info_either_data_enum: ProtoRemoteInfo.port_listening_data_info: "
         "invalid wire type: "
         "LengthDelimited (expected Varint)"},
    });
    expect_errors<ProtoPacketData>({
        {"bad client id", "0A 03 12 01 FF",
         "ProtoClientInfo.client_id: ProtoPacketData.client_info: invalid string value: data is "
         "not UTF-8 encoded"},
        {"bad context", "1A 01 FF",
         "ProtoPacketData.context_id: invalid string value: data is not UTF-8 encoded"},
        {"code as length-delimited", "62 00",
         "ProtoPacketData.code_enum_type_data: invalid wire type: LengthDelimited (expected "
         "Varint)"},
        {"envelope as varint", "50 00",
         "ProtoPacketData.to_target_data: invalid wire type: Varint (expected LengthDelimited)"},
        {"envelope past the input", "52 09 00", "ProtoPacketData.to_target_data: buffer underflow"},
    });
    expect_errors<CommandDataToTarget>({
        {"alternative 70 as varint", "B0 04 00",
         "CommandDataToTarget.to_target_either_data: invalid wire type: Varint (expected "
         "LengthDelimited)"},
        {"carried message fails", "52 03 82 4E 05",
         "CommandToVidozLiveClientRequest.to_live_vidoz_request_either_data: "
         "CommandDataToTarget.to_target_either_data: "
         "buffer underflow"},
    });
}

std::vector<std::uint8_t> nested_trees(int levels) {
    std::vector<std::uint8_t> body;
    for (int i = 0; i < levels; ++i) {
        std::vector<std::uint8_t> outer = {0x1A};
        for (std::size_t n = body.size();; n >>= 7) {
            outer.push_back(static_cast<std::uint8_t>(n < 0x80 ? n : (n & 0x7F) | 0x80));
            if (n < 0x80) break;
        }
        outer.insert(outer.end(), body.begin(), body.end());
        body = std::move(outer);
    }
    return body;
}

TEST(WireMalformed, NestingLimit) {
    const auto ok = cases::Tree::decode(nested_trees(100));
    ASSERT_TRUE(ok.has_value()) << ok.error().compact();
    // Each decoded level holds its default oneof member, which the re-encoding writes.
    const auto half = cases::Tree::decode(nested_trees(50)).value();
    EXPECT_EQ(cases::Tree::decode(half.encode_to_vec()).value(), half);
    const auto deep = cases::Tree::decode(nested_trees(101));
    ASSERT_FALSE(deep.has_value());
    const std::string text = deep.error().elements()[0]->debug_text(false);
    EXPECT_TRUE(text.ends_with("Tree.first: recursion limit reached")) << text;
    // A length that no input can hold is refused before anything is allocated.
    EXPECT_FALSE(cases::ScalarKinds::decode(hex("4A FF FF FF FF FF FF FF FF 7F")).has_value());
}

TEST(WireMalformed, PackedRepeatedScalarsAndLastValueWins) {
    // r_uint32 packed (1, 2) then unpacked 3; f_int32 twice.
    const auto r = cases::ScalarKinds::decode(hex("F2 01 02 01 02 F0 01 03 28 01 28 02"));
    ASSERT_TRUE(r.has_value()) << r.error().compact();
    EXPECT_EQ(r->r_uint32, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(r->f_int32, 2);
    const auto overrun = cases::ScalarKinds::decode(hex("82 02 03 00 00 00 00"));
    ASSERT_FALSE(overrun.has_value());
    EXPECT_EQ(
        overrun.error().elements()[0]->debug_text(false),
        "failed to decode Protobuf message: ScalarKinds.r_fixed32: delimited length exceeded");
}

}  // namespace
}  // namespace proto_test
