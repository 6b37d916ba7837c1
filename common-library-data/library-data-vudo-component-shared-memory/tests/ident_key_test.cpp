// Identifiers as the engine's tables key them: a key decodes to its identifier and encodes back
// to itself, equal keys are equal identifiers, and a frame under another encoding of an
// identifier (fields in another order, an absent choice) reaches that identifier's channel.

#include "vudo_shared_memory/ident_key.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shm_test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"

using namespace vudo_shared_memory;
using shm_test::contains;
using shm_test::tencent_ident;
using vizuzaror_base::park_on_future;

namespace {

namespace key_ident_ns = ::vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::proto_shared_memory_ident;

ProtoSharedMemoryIdent vidoz_key_ident(bool remote, std::uint32_t value) {
    ProtoSharedMemoryIdent ident;
    auto& info = ident.emplace_vidoz_data_memory_info();
    if (remote)
        info.emplace_vidoz_remote_user_id_field() = value;
    else
        info.emplace_vidoz_device_field() = static_cast<std::int32_t>(value);
    return ident;
}

ProtoSharedMemoryIdent tencent_user_ident(std::uint32_t index, const std::string& user) {
    ProtoSharedMemoryIdent ident = tencent_ident(index);
    std::get<key_ident_ns::shared_memory_type_either_data::TencentDataMemoryInfo>(
        *ident.shared_memory_type_either_data)
        .value.emplace_tencent_remote_user_ident_field()
        .tencent_remote_user_string_field = user;
    return ident;
}

ProtoSharedMemoryIdent tencent_without_choice(std::uint32_t index) {
    ProtoSharedMemoryIdent ident = tencent_ident(index);
    std::get<key_ident_ns::shared_memory_type_either_data::TencentDataMemoryInfo>(
        *ident.shared_memory_type_either_data)
        .value.tencent_shared_memory_either_data_type.reset();
    return ident;
}

std::vector<std::uint8_t> bytes_of(const std::string& key) { return {key.begin(), key.end()}; }

}  // namespace

TEST(IdentKey, KeysRoundTripAndAreEqualExactlyForEqualIdentifiers) {
    ProtoSharedMemoryIdent no_source;
    no_source.shared_memory_type_either_data.reset();
    const std::vector<ProtoSharedMemoryIdent> built = {
        vidoz_key_ident(false, 1), vidoz_key_ident(false, 100),
        vidoz_key_ident(true, 7),  vidoz_key_ident(true, 0),
        tencent_ident(0),          tencent_ident(3),
        tencent_without_choice(3), tencent_user_ident(3, "alice"),
        tencent_user_ident(3, ""), tencent_user_ident(4, std::string(300, 'u')),
        ProtoSharedMemoryIdent{},  no_source};
    std::vector<ProtoSharedMemoryIdent> decoded;
    std::vector<std::string> keys, built_keys;
    for (const auto& ident : built) {
        built_keys.push_back(ident_key(ident));
        auto back = ProtoSharedMemoryIdent::decode(ident.encode_to_vec());
        ASSERT_TRUE(back) << ident.debug_text();
        decoded.push_back(*back);
        keys.push_back(ident_key(*back));
        auto again = ident_of_key(keys.back());
        ASSERT_TRUE(again) << ident.debug_text();
        EXPECT_EQ(*again, *back) << ident.debug_text();
        EXPECT_EQ(ident_key(*again), keys.back()) << ident.debug_text();
    }
    for (std::size_t a = 0; a < built.size(); ++a)
        for (std::size_t b = 0; b < built.size(); ++b) {
            EXPECT_EQ(keys[a] == keys[b], decoded[a] == decoded[b])
                << built[a].debug_text() << " / " << built[b].debug_text();
            EXPECT_EQ(built_keys[a] == built_keys[b], built[a] == built[b])
                << built[a].debug_text() << " / " << built[b].debug_text();
        }
    EXPECT_FALSE(ident_of_key("\xff"));
}

TEST(IdentKey, AnotherEncodingOfAnIdentifierReachesItsChannel) {
    const VideoIdentMemoryManagerEngineView manager;
    ASSERT_TRUE(park_on_future(manager.alloc_memory_writer_with_ident(tencent_ident(5))));
    const std::string five = ident_key(tencent_ident(5));
    // Instance 5's device (field 15) before its index (field 3), as another encoder may write.
    const std::vector<std::uint8_t> in_order = tencent_ident(5).encode_to_vec();
    ASSERT_EQ(in_order.size(), 6u);
    ASSERT_EQ(in_order[2], 0x18);
    ASSERT_EQ(in_order[4], 0x78);
    const std::vector<std::uint8_t> reordered = {in_order[0], in_order[1], in_order[4],
                                                 in_order[5], in_order[2], in_order[3]};
    auto same = ProtoSharedMemoryIdent::decode(reordered);
    ASSERT_TRUE(same);
    ASSERT_EQ(*same, tencent_ident(5));
    ASSERT_NE(bytes_of(five), reordered);
    // Instance 6 as the frame store allocates it, decoded: an absent choice decodes as the
    // first, so the bytes without the choice are another encoding of it.
    auto six = ProtoSharedMemoryIdent::decode(tencent_without_choice(6).encode_to_vec());
    ASSERT_TRUE(six);
    ASSERT_TRUE(park_on_future(manager.alloc_memory_writer_with_ident(*six)));
    const struct {
        std::vector<std::uint8_t> encoded;
        std::optional<std::string> found_under;
        const ProtoSharedMemoryIdent* reads;
    } writes[] = {{bytes_of(five), std::nullopt, &*same},
                  {reordered, five, &*same},
                  {tencent_without_choice(6).encode_to_vec(), ident_key(*six), &*six}};
    std::uint8_t fill = 1;
    for (const auto& w : writes) {
        const auto meta = VideoDataMeta::from_video_meta_info(8, 4, 4, 0, 1);
        const std::vector<std::uint8_t> pixels(video_frame_u8_count(meta), ++fill);
        auto written = park_on_future(
            manager.write_memory_video_data_with_encoded_ident(w.encoded, meta, pixels));
        ASSERT_TRUE(written) << written.error().compact();
        EXPECT_EQ(*written, w.found_under);
        auto back = park_on_future(manager.read_video_data_with_meta_from_ident_last(*w.reads));
        ASSERT_TRUE(back) << back.error().compact();
        EXPECT_EQ(back->m_data.front(), fill);
    }
    EXPECT_EQ(park_on_future(manager.proto_ident_set()).size(), 2u);

    const auto meta = VideoDataMeta::from_video_meta_info(8, 4, 4, 0, 1);
    const std::vector<std::uint8_t> pixels(video_frame_u8_count(meta), 0);
    auto undecodable = park_on_future(manager.write_memory_video_data_with_encoded_ident(
        std::vector<std::uint8_t>{0xff}, meta, pixels));
    ASSERT_FALSE(undecodable);
    EXPECT_TRUE(contains(undecodable.error().compact(), "failed to decode"))
        << undecodable.error().compact();
    auto absent = park_on_future(manager.write_memory_video_data_with_encoded_ident(
        tencent_ident(7).encode_to_vec(), meta, pixels));
    ASSERT_FALSE(absent);
    EXPECT_TRUE(contains(absent.error().compact(), "proto ident empty: "))
        << absent.error().compact();
}
