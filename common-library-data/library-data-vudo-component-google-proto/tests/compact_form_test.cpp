// The compact binary form of hub packets and the messages inside them.

#include <gtest/gtest.h>

#include "envelope_types.hpp"
#include "test_support.hpp"

namespace proto_test {
namespace {

ProtoPacketData minimal_packet() {
    ProtoPacketData p;
    p.client_info.client_type = 0;
    p.remote_info.port_listening_data_info.port_info_either_data_enum.reset();
    p.to_target_data.clear();
    p.destination.reset();
    return p;
}

const char* kMinimal =
    "00 00 00 00  00 00 00 00 00 00 00 00  01 00 00 00  00  00 00 00 00 00 00 00 00  00  00  00";

std::string compact_error(std::string_view bytes_hex) {
    const auto r = ProtoPacketData::compact_decode(hex(bytes_hex));
    EXPECT_FALSE(r.has_value()) << bytes_hex;
    return r ? "" : r.error().elements()[0]->debug_text(false);
}

TEST(CompactForm, MinimalPacketTakesTwentyEightBytes) {
    const auto p = minimal_packet();
    EXPECT_EQ(to_hex(p.compact_to_vec()), to_hex(hex(kMinimal)));
    EXPECT_EQ(p.compact_len(), 28U);
    EXPECT_EQ(ProtoPacketData::compact_decode(hex(kMinimal)).value(), p);
    auto longer = hex(kMinimal);
    longer.push_back(0x7F);
    EXPECT_EQ(ProtoPacketData::compact_decode(longer).value(), p);
    // Neither protocol buffers nor JSON take these bytes.
    EXPECT_FALSE(ProtoPacketData::decode(hex(kMinimal)).has_value());
    const auto bytes = hex(kMinimal);
    EXPECT_FALSE(
        ProtoPacketData::from_json_text(std::string(bytes.begin(), bytes.end())).has_value());
}

TEST(CompactForm, PopulatedPacketLayout) {
    ProtoPacketData p = minimal_packet();
    p.client_info.client_type = -100;
    p.client_info.client_id = "ab";
    p.remote_info.remote_type = 2;
    p.remote_info.port_listening_data_info.port_info_either_data_enum =
        port::DynamicListeningPort{0x0102030405060708ULL};
    p.context_id = "c";
    p.to_target_data.to_target_either_data = alt::ToServerRequestData{};
    p.code_enum_type_data = 4;
    ProtoRemoteInfo target;
    target.port_listening_data_info.port_info_either_data_enum =
        port::ListeningPortFilePath{{.business_web_client_service_type = 11}};
    p.destination = dest::TargetRemoteInfo{target};
    EXPECT_EQ(
        to_hex(p.compact_to_vec()),
        "9C FF FF FF 02 00 00 00 00 00 00 00 61 62 "           // client info
        "02 00 00 00 01 01 00 00 00 08 07 06 05 04 03 02 01 "  // remote info, dynamic port
        "01 00 00 00 00 00 00 00 63 "                          // context
        "01 06 00 00 00 01 00 00 00 00 "  // envelope position 6, request oneof SOnline10Request
        "01 04 00 00 00 "                 // code
        "01 02 00 00 00 01 00 00 00 01 02 00 00 00 0B 00 00 00");  // destination 2, port file 11
    EXPECT_EQ(ProtoPacketData::compact_decode(p.compact_to_vec()).value(), p);
}

TEST(CompactForm, MalformedInput) {
    std::string bad_tag = kMinimal;
    bad_tag.replace(bad_tag.size() - 2, 2, "02");
    EXPECT_EQ(compact_error(bad_tag), "invalid value: integer `2`, expected option tag 0 or 1");
    std::string bad_index = kMinimal;
    bad_index.replace(bad_index.size() - 2, 2, "01 03 00 00 00");
    EXPECT_EQ(compact_error(bad_index),
              "invalid value: integer `3`, expected variant index 0 <= i < 3");
    std::string bad_envelope = kMinimal;
    bad_envelope.replace(bad_envelope.size() - 10, 10, "01 17 00 00 00");
    EXPECT_EQ(compact_error(bad_envelope),
              "invalid value: integer `23`, expected variant index 0 <= i < 23");
    EXPECT_EQ(compact_error("00 00 00"), "io error: unexpected end of file");
    // A length that the remaining bytes cannot hold is refused before anything is allocated.
    EXPECT_TRUE(compact_error("00 00 00 00 FF FF FF FF FF FF FF 7F 00")
                    .starts_with("io error: unexpected end of file"));
    EXPECT_EQ(compact_error("00 00 00 00 01 00 00 00 00 00 00 00 FF"),
              "invalid value: data is not UTF-8 encoded");

    namespace sv = vgp::business::information::ship_element_vector;
    EXPECT_TRUE(sv::ShipElementVector::compact_decode(hex("FF FF FF FF FF FF FF 0F"))
                    .error()
                    .compact()
                    .find("count 1152921504606846975") != std::string::npos);
    EXPECT_EQ(cases::ScalarKinds::compact_decode(
                  hex("00 00 00 00 00 00 00 00  00 00 00 00  "
                      "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  "
                      "00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00  05"))
                  .error()
                  .elements()[0]
                  ->debug_text(false),
              "invalid value: integer `5`, expected a boolean");
}

// A tree whose `first` chain is `levels` deep below it.
cases::Tree chain(int levels) {
    cases::Tree t;
    t.tree_either_data.reset();
    if (levels > 0) t.first.emplace(chain(levels - 1));
    return t;
}

TEST(CompactForm, NestingLimit) {
    const auto r = cases::Tree::compact_decode(chain(101).compact_to_vec());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().elements()[0]->debug_text(false), "recursion limit reached");
    const auto ok = chain(100);
    EXPECT_EQ(cases::Tree::compact_decode(ok.compact_to_vec()).value(), ok);
}

}  // namespace
}  // namespace proto_test
