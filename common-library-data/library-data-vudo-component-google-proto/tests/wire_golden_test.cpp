// Protocol-buffers bytes of the shared messages, the envelope and the hub packet.

#include <gtest/gtest.h>

#include "envelope_types.hpp"
#include "test_support.hpp"
#include "vudo_google_proto/empty_message_const.hpp"

namespace proto_test {
namespace {

// Each encoding made through this helper also checks that the computed length matches the bytes
// written.
template <class M>
std::string hex_of(const M& m) {
    const auto bytes = m.encode_to_vec();
    EXPECT_EQ(bytes.size(), m.encoded_len());
    return to_hex(bytes);
}

template <class M>
M decoded_from_hex(std::string_view bytes_hex) {
    auto r = M::decode(hex(bytes_hex));
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().compact());
    // After a failure is recorded, a default message is returned so that the calling test can go
    // on.
    return r ? *r : M{};
}

TEST(SharedMessageBytes, NegativeClientTypeIsATenByteVarint) {
    ProtoClientInfo info;
    EXPECT_EQ(info.client_type, -100);
    // -100 is sign-extended to 64 bits before encoding. Its low seven bits 0x1C become 9C with the
    // continuation bit, eight groups of ones give FF, and the last bit gives 01. The empty
    // client_id is still written, as 12 00.
    EXPECT_EQ(hex_of(info), "08 9C FF FF FF FF FF FF FF FF 01 12 00");
    EXPECT_EQ(decoded_from_hex<ProtoClientInfo>(hex_of(info)), info);
}

TEST(SharedMessageBytes, UndeclaredEnumNumberSurvivesAndReadsAsDefault) {
    const auto info = decoded_from_hex<ProtoClientInfo>("08 03 12 01 61");
    // The field stores the raw number, so 3 is kept and written back unchanged. Only the typed
    // getter falls back to the default enumerator.
    EXPECT_EQ(info.client_type, 3);
    EXPECT_EQ(info.get_client_type(), ProtoClientType::WebClientUnknown);
    EXPECT_EQ(hex_of(info), "08 03 12 01 61");
    EXPECT_FALSE(vgp::enum_from_i32<ProtoClientType>(3).has_value());
    EXPECT_EQ(vgp::enum_from_i32<ProtoClientType>(201), ProtoClientType::WebClientVerezService);
    std::vector<std::int32_t> numbers;
    for (auto v : vgp::default_enum_vector<ProtoClientType>())
        numbers.push_back(static_cast<int>(v));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{-100, 0, 1, 2, 4, 11, 12, 100, 200, 201}));
}

TEST(SharedMessageBytes, SharedMemoryIdentDefaultsToItsFirstMember) {
    ProtoSharedMemoryIdent cleared;
    // clear() leaves the oneof unset, which differs from a default-built message, where the first
    // member is held. Decoding zero bytes gives the default and not the cleared state.
    cleared.clear();
    EXPECT_EQ(hex_of(cleared), "");
    const auto from_nothing = decoded_from_hex<ProtoSharedMemoryIdent>("");
    EXPECT_EQ(from_nothing, ProtoSharedMemoryIdent{});
    EXPECT_NE(from_nothing, cleared);
    // 5A is field 11 with a body of two bytes, and 50 00 inside it is field 10 with value 0.
    EXPECT_EQ(hex_of(from_nothing), "5A 02 50 00");

    namespace m = smi::proto_shared_memory_ident;
    m::TencentMemoryInfo tencent;
    tencent.instance_index = 1;
    tencent.tencent_shared_memory_either_data_type =
        m::tencent_memory_info::tencent_shared_memory_either_data_type::TencentDeviceField{14};
    ProtoSharedMemoryIdent ident;
    ident.shared_memory_type_either_data =
        m::shared_memory_type_either_data::TencentDataMemoryInfo{tencent};
    // 62 is field 12 with four bytes: 18 01 is the instance index in field 3, and 78 0E is the
    // inner oneof's field 15 holding 14.
    EXPECT_EQ(hex_of(ident), "62 04 18 01 78 0E");

    m::GenericVideoSourceInfo generic;
    generic.instance_index = 2;
    generic.data_source_video_memory_address.clear();
    ident.shared_memory_type_either_data =
        m::shared_memory_type_either_data::GenericDataMemoryInfo{generic};
    EXPECT_EQ(hex_of(ident), "7A 04 18 02 52 00");
    // An empty field 10 and an absent one decode to the same value, because decoding starts from
    // the defaults. The cleared address encoded above thus does not come back as cleared.
    EXPECT_EQ(
        decoded_from_hex<ProtoSharedMemoryIdent>("7A 04 18 02 52 00")
            .shared_memory_type_either_data,
        decoded_from_hex<ProtoSharedMemoryIdent>("7A 02 18 02").shared_memory_type_either_data);
}

TEST(SharedMessageBytes, RemoteInfoWithoutRoomWritesOnlyTheUser) {
    addr::composite_shared_address::CompositeRemoteInfo remote;
    remote.remote_user_id = "u";
    // An unset room leaves no bytes at all. Once set, it is field 7 and comes before the user in
    // field 8, although it was assigned later.
    EXPECT_EQ(hex_of(remote), "42 01 75");
    remote.remote_room_id = "r";
    EXPECT_EQ(hex_of(remote), "3A 01 72 42 01 75");
}

TEST(SharedMessageBytes, DeclaredDefaultsAndFieldOrder) {
    namespace ip =
        vgp::generic_shared::defined_ident::image_proto_request_data::image_proto_request_data;
    EXPECT_EQ(ip::ImageRemoteData{}.retry_count, 4U);
    EXPECT_EQ(ip::ImageSizeOption{}.max_image_width_or_height, 6144U);
    // The bytes 80 30 are 0x30 << 7 = 6144 in field 10, and 80 20 are 0x20 << 7 = 4096 in field
    // 11. Default values are written out too.
    EXPECT_EQ(hex_of(ip::ImageSizeOption{}), "50 80 30 58 80 20");
    namespace fv = vgp::generic_shared::defined_window_option::face_version_config;
    // Declared 8, 7, 2, 3; written in number order.
    EXPECT_EQ(hex_of(fv::face_version_deprecated_config::OpenGlFaceDeprecatedUVersion{}),
              "10 00 18 00 38 01 40 02");
    EXPECT_EQ(fv::face_version_category_config::OpenGlFaceGenericVersion{}.m_core_profile, -1);
    EXPECT_EQ(fv::face_version_category_config::OpenGlFaceGenericVersion::kStructName,
              "OpenGlFaceGenericVersion");
    si::ProtoServerInfo server;
    EXPECT_EQ(server.get_server_type(),
              si::proto_server_info::ProtoServerType::ServerTypeArbitraryAddress);
}

TEST(SharedMessageBytes, AWrittenOneofSitsAtItsSmallestMemberNumber) {
    cases::OneofOrder m;
    m.plain_one = 1;
    m.plain_three = 3;
    m.straddle_either_data = cases::oneof_order::straddle_either_data::MemberFive{"x"};
    // The members have numbers 2 and 5, with plain_three between them. Member 5 (tag 2A) is still
    // written before field 3 (tag 18), in the place of number 2, so fields do not come out in
    // strict number order.
    EXPECT_EQ(hex_of(m), "08 01 2A 01 78 18 03");
    m.straddle_either_data = cases::oneof_order::straddle_either_data::MemberTwo{"y"};
    EXPECT_EQ(hex_of(m), "08 01 12 01 79 18 03");
}

TEST(EnvelopeBytes, ClearedDefaultAndServerQuery) {
    CommandDataToTarget cleared;
    cleared.clear();
    EXPECT_EQ(hex_of(cleared), "");
    // The first alternative is field 10 with three bytes. Inside, 82 4E is the tag 2 + (0x4E << 7)
    // = 9986, which is field 1248 with wire type 2, and its body is empty.
    EXPECT_EQ(hex_of(CommandDataToTarget{}), "52 03 82 4E 00");
    EXPECT_EQ(decoded_from_hex<CommandDataToTarget>(""), CommandDataToTarget{});

    CommandDataToTarget query;
    query.to_target_either_data = alt::ToServerRequestData{};
    EXPECT_EQ(hex_of(query), "F2 01 02 52 00");
}

TEST(EnvelopeBytes, EmptyMessageAnswerText) {
    EXPECT_EQ(vgp::ProtoEmptyMessageConst::empty_error_string(), "empty message not support");
    EXPECT_EQ(vgp::ProtoEmptyMessageConst::empty_error_string().size(), 25U);
}

TEST(EnvelopeBytes, AlternativesKeepPositionOrderAndKeyBytes) {
    // The keys follow declaration position and not field number: C2 02 (field 40) comes before F2
    // 01 (field 30). Reordering alternatives shifts the indexes used below even if the wire bytes
    // stay the same.
    const std::vector<std::string> keys = {"52",    "5A",    "A2 01", "AA 01", "C2 02", "CA 02",
                                           "F2 01", "FA 01", "E2 03", "EA 03", "B2 04", "BA 04",
                                           "DA 04", "E2 04", "AA 06", "B2 06", "BA 06", "9A 0D",
                                           "E2 0D", "B2 0E", "DA 0E", "82 0F", "E2 12"};
    // This yields one default-built value per alternative, in position order, so all[i] pairs with
    // keys[i]. The size is asserted first because the loop indexes keys by it.
    const auto all = vgp::default_enum_vector<ToTargetEitherData>();
    ASSERT_EQ(all.size(), 23U);
    EXPECT_TRUE(std::holds_alternative<alt::ToServerRequestData>(all[6]));
    EXPECT_TRUE(std::holds_alternative<alt::ToUFaceNativeRequestData>(all[4]));
    for (std::size_t i = 0; i < all.size(); ++i) {
        CommandDataToTarget e;
        e.to_target_either_data = all[i];
        const std::string text = hex_of(e);
        EXPECT_EQ(text.substr(0, keys[i].size()), keys[i]) << "position " << i;
        EXPECT_EQ(decoded_from_hex<CommandDataToTarget>(text), e);
    }
}

TEST(EnvelopeBytes, MergeReplaceAndSkip) {
    // Two fields 211: the second (empty) body merges into the first's module alternative 20.
    const auto merged = decoded_from_hex<CommandDataToTarget>("9A 0D 03 A2 01 00 9A 0D 00");
    // get_if wants a pointer to the oneof, so the optional around it is dereferenced and the
    // address taken. The optional must hold a value for this.
    const auto* held =
        std::get_if<alt::ToNativeModuleRequestResponseData>(&*merged.to_target_either_data);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(
        std::holds_alternative<native::command_to_module_native::
                                   to_native_module_target_either_data::ToUdpClientRequestData>(
            *held->value.to_native_module_target_either_data));
    // 211 then 10: only the Vidoz request is left.
    const auto replaced = decoded_from_hex<CommandDataToTarget>("9A 0D 00 52 00");
    EXPECT_TRUE(
        std::holds_alternative<alt::ToVidozLiveClientRequestData>(*replaced.to_target_either_data));
    // Field 50 is skipped.
    const auto skipped = decoded_from_hex<CommandDataToTarget>("92 03 01 00 F2 01 02 52 00");
    // 92 03 is the tag 402, field 50 with wire type 2, followed by a length of 1 and one byte to
    // pass over. The server request after it must still be found.
    EXPECT_TRUE(std::holds_alternative<alt::ToServerRequestData>(*skipped.to_target_either_data));
}

TEST(SharedMessageBytes, MergeKeepsTheValueWhenTheInputFails) {
    ProtoClientInfo info;
    info.client_id = "keep";
    // 08 0B carries only client_type 11, so the merge has to leave client_id as it was.
    ASSERT_TRUE(info.merge(hex("08 0B")).has_value());
    EXPECT_EQ(info.client_type, 11);
    EXPECT_EQ(info.client_id, "keep");
    // The input sets client_type to 1 and then gives client_id the byte FF, which is not valid
    // UTF-8. The merge fails and must not leave the 1 behind.
    EXPECT_FALSE(info.merge(hex("08 01 12 01 FF")).has_value());
    EXPECT_EQ(info.client_type, 11);
    // clear() goes down into required messages and leaves their oneofs unset.
    ProtoRemoteInfo remote;
    remote.remote_type = 3;
    remote.clear();
    // Clearing returns remote_type to its declared default 1, not to 0. The required port message
    // is still written afterwards, as the empty body 12 00.
    EXPECT_EQ(remote.remote_type, 1);
    EXPECT_FALSE(remote.port_listening_data_info.port_info_either_data_enum.has_value());
    EXPECT_EQ(hex_of(remote), "08 01 12 00");
}

TEST(PacketBytes, DefaultPacket) {
    ProtoPacketData packet;
    EXPECT_TRUE(std::holds_alternative<dest::TargetClientInfo>(*packet.destination));
    // These are fields 1 to 3, present in each packet below: the 13-byte client info, the remote
    // info and an empty context_id.
    const std::string fixed =
        "0A 0D 08 9C FF FF FF FF FF FF FF FF 01 12 00 12 06 08 01 12 02 10 00 1A 00";
    // The default destination is field 5 (2A), followed by field 10 (52) wrapping the five bytes
    // of the default envelope.
    EXPECT_EQ(hex_of(packet),
              fixed + " 2A 0D 08 9C FF FF FF FF FF FF FF FF 01 12 00 52 05 52 03 82 4E 00");
    packet.destination.reset();
    EXPECT_EQ(hex_of(packet), fixed + " 52 05 52 03 82 4E 00");
    packet.to_target_data.clear();
    // Clearing the envelope empties its body, but the required field itself stays as 52 00.
    EXPECT_EQ(hex_of(packet), fixed + " 52 00");
    packet.destination = dest::TargetTypeInfo{-1};
    packet.code_enum_type_data = 3;
    // The destination is now field 6, a varint whose -1 takes nine FF bytes and 01. It falls
    // between fields 3 and 10, while the optional code comes last as field 12.
    EXPECT_EQ(hex_of(packet), fixed + " 30 FF FF FF FF FF FF FF FF FF 01 52 00 60 03");
}

TEST(PacketBytes, OnlyContextDecodesOntoTheDefaults) {
    const auto packet = decoded_from_hex<ProtoPacketData>("1A 02 69 64");
    EXPECT_EQ(packet.context_id, "id");
    const auto* target = std::get_if<dest::TargetClientInfo>(&*packet.destination);
    // Stops the test here when another alternative is held, since the next line dereferences
    // target.
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->value, ProtoClientInfo{});
    EXPECT_FALSE(packet.code_enum_type_data.has_value());
    EXPECT_TRUE(std::holds_alternative<alt::ToVidozLiveClientRequestData>(
        *packet.to_target_data.to_target_either_data));
}

TEST(PacketBytes, UndeclaredFieldsOfEveryWireTypeAreSkipped) {
    // The samples cover wire types 0, 1, 2 and 5. 25 is field 4 again, this time as four fixed
    // bytes instead of a varint.
    for (const char* field : {"20 05", "41 01 02 03 04 05 06 07 08", "4A 01 00", "5D 01 02 03 04",
                              "68 01", "25 00 00 00 00"}) {
        // A known field follows the unknown one, so skipping too few or too many bytes would spoil
        // context_id. The skipped field is not kept: re-encoding gives the same bytes as a packet
        // that never had it.
        const auto r = ProtoPacketData::decode(hex(std::string(field) + " 1A 01 78"));
        ASSERT_TRUE(r.has_value()) << field << ": " << r.error().compact();
        EXPECT_EQ(r->context_id, "x");
        EXPECT_EQ(hex_of(*r), hex_of(decoded_from_hex<ProtoPacketData>("1A 01 78")));
    }
}

}  // namespace
}  // namespace proto_test
