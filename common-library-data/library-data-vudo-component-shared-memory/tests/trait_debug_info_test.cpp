// The log views of reader information and allocation results, and the side-channel descriptor
// read from untrusted bytes.

#include "vudo_shared_memory/trait_debug_info.hpp"

#include <gtest/gtest.h>

#include "shm_test_support.hpp"
#include "vizuzaror_base/errors/source_path.hpp"

using namespace vudo_shared_memory;
using shm_test::contains;

namespace {

namespace ident_file_ns =
    ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident;
namespace alloc_ns = ::vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;

VideoIdentChannelInfo channel_info() {
    VideoIdentChannelInfo info{};
    info.q_render_reader_or_live_writer.m_shared_necessary_info =
        SharedMemoryNecessaryInfo::from_paralleled(32, 568);
    info.q_render_writer_or_live_reader.m_shared_necessary_info =
        SharedMemoryNecessaryInfo::from_paralleled(32, 576);
    return info;
}

ProtoReaderNecessaryInfo reader_info(std::span<const std::uint8_t> bytes, bool with_source) {
    ProtoReaderNecessaryInfo info;
    info.channel_video_memory_binary_info.assign(bytes.begin(), bytes.end());
    if (!with_source) info.memory_video_ident.shared_memory_type_either_data.reset();
    return info;
}

}  // namespace

TEST(VideoIdentChannelInfo, ReadFromBytesWithItsAlwaysZeroFieldsCleared) {
    const auto clean = channel_info();
    auto dirty = clean;
    dirty.q_render_reader_or_live_writer.m_shared_necessary_info.m_reserved = 7;
    dirty.q_render_writer_or_live_reader.m_padding = 9;
    dirty.m_padding = 11;
    const auto bytes = to_record_bytes(dirty);
    auto read = VideoIdentChannelInfo::from_channel_info(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(to_record_bytes(*read), to_record_bytes(clean));
    EXPECT_EQ(read->q_render_reader_or_live_writer.m_shared_necessary_info.m_mapping_size, 18816u);
    EXPECT_EQ(read->q_render_writer_or_live_reader.m_shared_necessary_info.m_mapping_size, 19072u);

    auto short_read = VideoIdentChannelInfo::from_channel_info(std::span(bytes).first(1111));
    ASSERT_FALSE(short_read);
    EXPECT_TRUE(contains(short_read.error().compact(), "channel info size error: 1111 < 1112"));
}

TEST(TraitDebugInfo, ReaderInformationAndAllocationResults) {
    const auto channel = channel_info();
    const auto bytes = to_record_bytes(channel);
    const auto full = TraitDebugInfo::debug(reader_info(bytes, true));
    EXPECT_EQ(full.m_channel_info.size(), 2 * 1112u);
    EXPECT_EQ(full.m_channel_info.substr(0, 2), "2F");  // the link name's "/"
    EXPECT_TRUE(full.m_memory_ident);
    ASSERT_TRUE(full.m_video_ident_channel_info);
    const std::string text = full.debug_text(false);
    EXPECT_TRUE(contains(text, "DebugStructMemoryNecessaryInfo { m_channel_info: \"2F"));
    EXPECT_TRUE(contains(text, "m_memory_ident: Some("));
    EXPECT_TRUE(contains(text, "m_mapping_size: 18816"));
    EXPECT_TRUE(contains(text, "m_mapping_size: 19072"));

    const auto bare = TraitDebugInfo::debug(reader_info(std::span(bytes).first(100), false));
    EXPECT_FALSE(bare.m_memory_ident);
    EXPECT_FALSE(bare.m_video_ident_channel_info);
    EXPECT_TRUE(contains(bare.debug_text(false),
                         "m_memory_ident: None, m_video_ident_channel_info: None }"));

    struct Case {
        ReaderAllocEitherDataResult result;
        const char* start;
    };
    const Case cases[] = {
        {alloc_ns::NewReaderNecessaryInfo{reader_info(bytes, true)},
         "DebugNewReaderNecessaryInfo(Debug"},
        {alloc_ns::AlreadyExistInfo{reader_info(bytes, true)}, "DebugAlreadyExistInfo(Debug"},
        {alloc_ns::ErrorMessage{"no frame store"}, "DebugErrorMessage(\"no frame store\")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraitDebugInfo::debug(c.result).debug_text(false).rfind(c.start, 0), 0u)
            << c.start;
}

TEST(VideoIdentChannelInfo, ReaderInformationCarriesTheRecordBytes) {
    auto to_render = QuantizationMemoryNecessaryInfo::from_struct_define();
    auto to_engine = QuantizationMemoryNecessaryInfo::from_struct_define();
    to_render.m_padding = 5;
    to_engine.m_shared_necessary_info.m_reserved = 6;
    const auto record = VideoIdentChannelInfo::from_q_necessary_info(to_render, to_engine);
    EXPECT_EQ(record.as_vec_ptr().size(), 1112u);
    EXPECT_EQ(record.q_render_reader_or_live_writer.m_padding, 0u);
    EXPECT_EQ(record.q_render_writer_or_live_reader.m_shared_necessary_info.m_reserved, 0u);
    const auto info = record.to_proto_render_reader_channel_info(ProtoSharedMemoryIdent{});
    ASSERT_EQ(info.channel_video_memory_binary_info.size(), 1112u);
    EXPECT_TRUE(std::equal(info.channel_video_memory_binary_info.begin(),
                           info.channel_video_memory_binary_info.end(),
                           record.as_vec_ptr().begin()));
    auto back = VideoIdentChannelInfo::from_channel_info(info);
    ASSERT_TRUE(back);
    EXPECT_EQ(to_record_bytes(*back), to_record_bytes(record));
    EXPECT_EQ(vizuzaror_base::TraitSourcePath<VideoIdentChannelInfo>::struct_name(),
              "VideoIdentChannelInfo");
}
