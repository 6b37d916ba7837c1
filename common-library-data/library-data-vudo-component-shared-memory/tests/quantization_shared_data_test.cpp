// The side channels between an engine view and render views: announcements, reports with their
// time, slot reuse, and the engine end going away.

#include "vudo_shared_memory/quantization_shared_data.hpp"

#include <gtest/gtest.h>

#include "shm_test_support.hpp"

using namespace vudo_shared_memory;
using shm_test::contains;

namespace {

struct Engine {
    QuantizationSharedEngineWritingWriter writer =
        *QuantizationSharedEngineWritingWriter::create_vidoz_writer_to_render_necessary(
            &shm_test::fake_clock);
    QuantizationSharedEngineReadingReader reader =
        *QuantizationSharedEngineReadingReader::create_vidoz_reader_from_render_necessary(
            &shm_test::fake_clock);
};

struct Render {
    QuantizationSharedRenderWritingReader reader;
    QuantizationSharedRenderReadingWriter writer;
};

CrateResult<Render> open_render(const Engine& engine) {
    auto writer = QuantizationSharedRenderReadingWriter::create_render_writer_to_vidoz_necessary(
        engine.reader.necessary_info(), &shm_test::fake_clock);
    if (!writer) return std::unexpected(writer.error());
    auto reader = QuantizationSharedRenderWritingReader::create_render_reader_from_vidoz_necessary(
        engine.writer.necessary_info(), &shm_test::fake_clock);
    if (!reader) return std::unexpected(reader.error());
    return Render{*std::move(reader), *std::move(writer)};
}

VideoMemoryNecessaryInfo announced(std::uint32_t width) {
    return VideoMemoryNecessaryInfo::from_video_info(
        VideoDataMeta::from_video_meta_info(width, width / 2, 4, 0, 1));
}

}  // namespace

TEST(QuantizationSharedData, NothingWrittenYetAndTheGeometryOfBothChannels) {
    Engine engine;
    EXPECT_EQ(engine.writer.necessary_info().m_shared_necessary_info.m_mapping_size, 18816u);
    EXPECT_EQ(engine.reader.necessary_info().m_shared_necessary_info.m_mapping_size, 19072u);
    auto render = open_render(engine);
    ASSERT_TRUE(render) << render.error().compact();
    auto announcement = render->reader.read_vidoz_writer_video_necessary_info();
    ASSERT_FALSE(announcement);
    EXPECT_TRUE(contains(announcement.error().compact(), "write data not init: 255, "));
    EXPECT_TRUE(contains(announcement.error().compact(), "type: VideoMemoryNecessaryInfo"));
    auto report = engine.reader.read_render_reader_video_necessary_info_with_time();
    ASSERT_FALSE(report);
    EXPECT_TRUE(contains(report.error().compact(), "type: CurrentRenderReadingReaderInfoWithTime"));
}

TEST(QuantizationSharedData, ALateRendererGetsTheAnnouncementAndReportsKeepTheirTime) {
    Engine engine;
    auto first = announced(1280);
    first.m_reserved = 99;
    ASSERT_TRUE(engine.writer.write_vidoz_writer_video_necessary_info(first));
    auto render = open_render(engine);
    ASSERT_TRUE(render);
    auto seen = render->reader.read_vidoz_writer_video_necessary_info();
    ASSERT_TRUE(seen);
    first.m_reserved = 0;
    EXPECT_EQ(to_record_bytes(*seen), to_record_bytes(first));

    // Thirty-three reports go round all 32 slots; each arrives with its own second.
    bool slot_31_seen = false;
    for (std::int64_t k = 0; k < 33; ++k) {
        shm_test::g_fake_seconds = 2000 + k;
        const auto reading = announced(static_cast<std::uint32_t>(640 + 8 * k));
        ASSERT_TRUE(render->writer.write_render_reader_video_necessary_info_with_time(reading));
        slot_31_seen |= *render->writer.inner().memory_map_data().get_data_ptr() == 31;
        auto report = engine.reader.read_render_reader_video_necessary_info_with_time();
        ASSERT_TRUE(report) << report.error().compact();
        EXPECT_EQ(report->m_unix_sec, 2000 + k);
        EXPECT_EQ(to_record_bytes(report->m_info), to_record_bytes(reading));
    }
    EXPECT_TRUE(slot_31_seen);
}

TEST(QuantizationSharedData, TheEngineSeesTheLaterOfTwoReports) {
    Engine engine;
    auto one = open_render(engine);
    auto two = open_render(engine);
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(one->writer.write_render_reader_video_necessary_info_with_time(announced(640)));
    ASSERT_TRUE(two->writer.write_render_reader_video_necessary_info_with_time(announced(1920)));
    auto report = engine.reader.read_render_reader_video_necessary_info_with_time();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->m_info.m_extra.m_frame_u8_count, 1920u * 960 * 4);
}

TEST(QuantizationSharedData, AfterTheEngineEndsOnlyOpenRenderersReadOn) {
    std::optional<Engine> engine(std::in_place);
    ASSERT_TRUE(engine->writer.write_vidoz_writer_video_necessary_info(announced(800)));
    auto held = open_render(*engine);
    ASSERT_TRUE(held);
    const auto writer_info = engine->writer.necessary_info();
    const auto reader_info = engine->reader.necessary_info();
    engine.reset();
    auto last = held->reader.read_vidoz_writer_video_necessary_info();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->m_extra.m_frame_u8_count, 800u * 400 * 4);
    auto late = QuantizationSharedRenderWritingReader::create_render_reader_from_vidoz_necessary(
        writer_info);
    ASSERT_FALSE(late);
    EXPECT_TRUE(contains(late.error().compact(), "shared memory open error: ENOENT"));
    EXPECT_FALSE(QuantizationSharedRenderReadingWriter::create_render_writer_to_vidoz_necessary(
        reader_info));
}
