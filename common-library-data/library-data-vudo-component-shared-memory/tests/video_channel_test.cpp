// The video frame writer and reader in one process: geometry, frame sizes, metas, bad
// descriptions from outside, marks written by another program, and threads racing on one
// mapping.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <thread>

#include "programs/test_frame.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_shared_memory/video_shared_data.hpp"

using namespace vudo_shared_memory;
using shm_test::contains;

namespace {

VideoDataMeta meta_of(std::uint32_t w, std::uint32_t h, std::uint32_t p = 4) {
    return VideoDataMeta::from_video_meta_info(w, h, p, 90, 1);
}

VideoSharedDataWriter make_writer(const VideoDataMeta& geometry, VideoMemoryNecessaryInfo& info,
                                  SharedMemoryClock clock = &shm_test::fake_clock) {
    info = VideoMemoryNecessaryInfo::from_video_info(geometry);
    auto writer = VideoSharedDataWriter::create_writer(info, ProtoSharedMemoryIdent{}, clock);
    EXPECT_TRUE(writer) << writer.error().detailed();
    return *std::move(writer);
}

VideoSharedDataReader make_reader(const VideoMemoryNecessaryInfo& info) {
    auto reader =
        VideoSharedDataReader::create_reader(info, ProtoSharedMemoryIdent{}, &shm_test::fake_clock);
    EXPECT_TRUE(reader) << reader.error().detailed();
    return *std::move(reader);
}

std::string run_header_script(const std::string& arguments) {
    const std::string command = std::string("python3 ") + SHM_SEGMENT_HEADER_PY + " " + arguments;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    return out;
}

std::string header_line(const std::string& facts, const std::string& key) {
    std::istringstream in(facts);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

}  // namespace

TEST(VideoMemoryNecessaryInfo, GeometryOfAChannel) {
    const auto hd = VideoMemoryNecessaryInfo::from_video_info(meta_of(1280, 720));
    EXPECT_EQ(hd.m_extra.m_meta_u8_count, 32u);
    EXPECT_EQ(hd.m_extra.m_paralleled_size, 4u);
    EXPECT_EQ(hd.m_extra.m_frame_u8_count, 1280u * 720 * 4);
    EXPECT_EQ(hd.each_size(), 1280u * 720 * 4 + 32);
    EXPECT_EQ(hd.m_shared_memory_info.m_mapping_size, 0u);
    EXPECT_EQ(VideoMemoryNecessaryInfo::from_video_info(meta_of(3, 3, 3)).each_size(), 64u);
    const auto extra = VideoMemoryNecessaryInfoExtra::from_frame_size_info(meta_of(3, 3, 3));
    EXPECT_EQ(extra.m_frame_u8_count, 27u);
}

TEST(VideoSharedData, AnOutsideProgramSeesTheHeaderAndTheFirstFrame) {
    VideoMemoryNecessaryInfo info;
    const auto writer =
        make_writer(meta_of(1280, 720), info, &SharedMemoryClockMethod::monotonic_seconds);
    const std::string name = shm_test::link_name_text(info.m_shared_memory_info);
    const std::string before = run_header_script("read " + name);
    EXPECT_EQ(header_line(before, "size"), std::to_string(4 * (1280 * 720 * 4 + 32) + 640));
    EXPECT_EQ(header_line(before, "newest"), "255");
    EXPECT_EQ(header_line(before, "mask"), "0");
    EXPECT_EQ(header_line(before, "seconds_equal").substr(0, 1), "1");
    EXPECT_EQ(header_line(before, "counts_zero"), "1");

    auto meta = meta_of(640, 360);
    meta.m_padding = 0x1122334455667788;
    std::vector<std::uint8_t> frame(640 * 360 * 4, 7);
    ASSERT_TRUE(writer.write_memory_data(frame.data(), meta));
    const std::string after = run_header_script("read " + name);
    EXPECT_EQ(header_line(after, "newest"), "0");
    EXPECT_EQ(header_line(after, "mask"), "0");
    // Width, height, bytes per pixel, rotation, is_rgba, seven zero bytes, m_padding as given.
    EXPECT_EQ(header_line(after, "meta"),
              "80020000"
              "68010000"
              "04000000"
              "5A000000"
              "01"
              "00000000000000"
              "8877665544332211");
}

TEST(VideoSharedData, FramesUpToTheSlotSizeAreWrittenAndReadBack) {
    shm_test::g_fake_seconds = 1000;
    VideoMemoryNecessaryInfo info;
    const auto writer = make_writer(meta_of(1280, 720), info);
    const auto reader = make_reader(info);
    auto early = reader.read_memory_video_data_with_meta();
    ASSERT_FALSE(early);
    EXPECT_TRUE(contains(early.error().compact(), "write data not init: 255, "));
    EXPECT_TRUE(contains(early.error().compact(), "type: VideoDataWithMeta"));

    std::vector<std::uint8_t> pixels(1281 * 720 * 4, 0x5A);
    struct Case {
        VideoDataMeta meta;
        bool accepted;
    };
    const Case cases[] = {{meta_of(1281, 720), false},
                          {meta_of(640, 360), true},
                          {meta_of(1280, 720), true},
                          {meta_of(0, 720), true}};
    for (const auto& c : cases) {
        pixels[0] = static_cast<std::uint8_t>(c.meta.m_width);
        auto written = writer.write_memory_data(pixels.data(), c.meta);
        ASSERT_EQ(written.has_value(), c.accepted) << c.meta.debug_text(false);
        if (!c.accepted) {
            EXPECT_TRUE(contains(written.error().compact(), "not write, VideoDataMeta"))
                << written.error().compact();
            EXPECT_TRUE(contains(written.error().compact(),
                                 ", target each size: 3689312, current each size: 3686432"))
                << written.error().compact();
            continue;
        }
        auto read = reader.read_memory_video_data_with_meta();
        ASSERT_TRUE(read) << read.error().compact();
        EXPECT_EQ(read->m_data.size(), video_frame_u8_count(c.meta));
        if (!read->m_data.empty()) {
            EXPECT_EQ(read->m_data[0], pixels[0]);
        }
        EXPECT_EQ(read->m_meta.m_width, c.meta.m_width);
        EXPECT_EQ(read->m_meta.m_rotation, 90u);
        EXPECT_EQ(read->m_meta.m_is_rgba, 1u);
    }
    EXPECT_EQ(reader.read_memory_video_data_with_meta()->debug_text(false),
              "VideoDataDebugWithMeta { m_data_size: 0, m_meta: VideoDataMeta { m_width: 0, "
              "m_height: 720, m_pixel_u8_count: 4, m_rotation: 90, m_is_rgba: 1, m_padding: 0 } }");
}

TEST(VideoSharedData, TheNewestOfFiveFramesAndAReusedBuffer) {
    shm_test::g_fake_seconds = 1000;
    VideoMemoryNecessaryInfo info;
    const auto writer = make_writer(meta_of(16, 16), info);
    const auto reader = make_reader(info);
    std::vector<std::uint8_t> frame(16 * 16 * 4);
    VideoDataWithMeta kept;
    const std::uint8_t* buffer = nullptr;
    for (std::uint64_t sequence = 1; sequence <= 5; ++sequence) {
        shm_test_frame::fill(frame, sequence);
        ASSERT_TRUE(writer.write_memory_data(frame.data(), meta_of(16, 16)));
        ASSERT_TRUE(reader.read_memory_video_data_into(kept));
        EXPECT_EQ(shm_test_frame::sequence_of(kept.m_data), sequence);
        if (buffer) {
            EXPECT_EQ(kept.m_data.data(), buffer);
        }
        buffer = kept.m_data.data();
    }
    auto quick = reader.read_memory_video_data_quick();
    ASSERT_TRUE(quick);
    EXPECT_TRUE(shm_test_frame::intact(quick->m_data));
    EXPECT_EQ(shm_test_frame::sequence_of(quick->m_data), 5u);
    for (std::uint64_t i = 0; i < 4; ++i) EXPECT_EQ(reader.inner().read_lock_info()->count[i], 0);
}

TEST(VideoSharedData, TwoWritersOfOneGeometryGetTwoSegments) {
    VideoMemoryNecessaryInfo a, b;
    const auto first = make_writer(meta_of(8, 8), a);
    const auto second = make_writer(meta_of(8, 8), b);
    EXPECT_NE(shm_test::link_name_text(a.m_shared_memory_info),
              shm_test::link_name_text(b.m_shared_memory_info));
}

TEST(VideoSharedData, AReaderOutlivesItsWriter) {
    shm_test::g_fake_seconds = 1000;
    VideoMemoryNecessaryInfo info;
    std::optional<VideoSharedDataReader> reader;
    {
        const auto writer = make_writer(meta_of(8, 8), info);
        std::vector<std::uint8_t> frame(8 * 8 * 4);
        shm_test_frame::fill(frame, 42);
        ASSERT_TRUE(writer.write_memory_data(frame.data(), meta_of(8, 8)));
        reader.emplace(make_reader(info));
    }
    EXPECT_FALSE(shm_test::segment_exists(shm_test::link_name_text(info.m_shared_memory_info)));
    auto read = reader->read_memory_video_data_with_meta();
    ASSERT_TRUE(read);
    EXPECT_EQ(shm_test_frame::sequence_of(read->m_data), 42u);
}

TEST(VideoSharedData, DescriptionsAndSlotsFromOutsideAreCheckedBeforeUse) {
    VideoMemoryNecessaryInfo info;
    const auto writer = make_writer(meta_of(8, 8), info);
    struct Case {
        const char* what;
        void (*spoil)(VideoMemoryNecessaryInfo&);
        const char* error;
    };
    const Case cases[] = {
        {"no slots", [](VideoMemoryNecessaryInfo& i) { i.m_extra.m_paralleled_size = 0; },
         "min paralleled size: 1, current: 0"},
        {"65 slots", [](VideoMemoryNecessaryInfo& i) { i.m_extra.m_paralleled_size = 65; },
         "max paralleled size: 64, current: 65"},
        {"more slots than mapped",
         [](VideoMemoryNecessaryInfo& i) { i.m_extra.m_paralleled_size = 5; },
         "mapping size error: slots end at "},
        {"larger frames than mapped",
         [](VideoMemoryNecessaryInfo& i) { i.m_extra.m_frame_u8_count += 64; },
         "mapping size error: slots end at "},
        {"huge frames",
         [](VideoMemoryNecessaryInfo& i) { i.m_extra.m_frame_u8_count = 1ULL << 62; },
         "mapping size overflow: "},
        {"meta of 16", [](VideoMemoryNecessaryInfo& i) { i.m_extra.m_meta_u8_count = 16; },
         "meta size error: 16, expected 32"},
        {"path size 600",
         [](VideoMemoryNecessaryInfo& i) {
             i.m_shared_memory_info.m_mapping_link_file_path_size = 600;
         },
         "link file path size error: 600"},
        {"foreign name",
         [](VideoMemoryNecessaryInfo& i) {
             i.m_shared_memory_info.m_mapping_link_file_path[0] = 'x';
         },
         "link name form error: "},
    };
    for (const auto& c : cases) {
        auto spoiled = info;
        c.spoil(spoiled);
        auto reader = VideoSharedDataReader::create_reader(spoiled, ProtoSharedMemoryIdent{});
        ASSERT_FALSE(reader) << c.what;
        EXPECT_TRUE(contains(reader.error().compact(), c.error))
            << c.what << ": " << reader.error().compact();
    }
    // Slot sizes that are no multiple of 8, or below the meta, are refused by the core.
    for (std::uint64_t each : {36u, 24u}) {
        auto inner =
            GenericSharedDataInner::from_necessary_info(false, 4, each, info.m_shared_memory_info);
        ASSERT_FALSE(inner);
        EXPECT_TRUE(contains(inner.error().compact(), "each size error: " + std::to_string(each)));
    }

    // A slot whose meta claims more bytes than the slot holds gives an error, not an over-read.
    std::vector<std::uint8_t> frame(8 * 8 * 4);
    ASSERT_TRUE(writer.write_memory_data(frame.data(), meta_of(8, 8)));
    const auto reader = make_reader(info);
    const auto huge = meta_of(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    store_video_meta(huge, writer.inner().data_ptr_from_index(0));
    auto copied = reader.read_memory_video_data_with_meta();
    ASSERT_FALSE(copied);
    EXPECT_TRUE(contains(copied.error().compact(), "slot meta size error: "));
    auto quick = reader.read_memory_video_data_quick();
    ASSERT_FALSE(quick);
    EXPECT_TRUE(contains(quick.error().compact(), "slot meta size error: "));
    EXPECT_EQ(reader.inner().read_lock_info()->count[0], 0);
}

TEST(VideoSharedData, MarksWrittenFromOutsideHoldTheirSlotsForSixSeconds) {
    shm_test::g_fake_seconds = 5000;
    VideoMemoryNecessaryInfo info;
    const auto writer = make_writer(meta_of(8, 8), info);
    run_header_script("mark " + shm_test::link_name_text(info.m_shared_memory_info) + " 5000 4");
    std::vector<std::uint8_t> frame(8 * 8 * 4);
    struct Case {
        std::int64_t now;
        bool written;
    };
    for (const Case c : {Case{5000, false}, Case{5006, false}, Case{5007, true}}) {
        shm_test::g_fake_seconds = c.now;
        auto written = writer.write_memory_data(frame.data(), meta_of(8, 8));
        EXPECT_EQ(written.has_value(), c.written) << c.now;
        if (!written) {
            EXPECT_TRUE(contains(written.error().compact(),
                                 "atomic_pointer_is_writing fetch_update error: 0"));
        }
    }
}

TEST(VideoSharedData, ThreadsOfOneProcessShareAMappingWithoutTornFrames) {
    VideoMemoryNecessaryInfo info;
    const auto geometry = meta_of(32, 16);
    const auto writer = make_writer(geometry, info, &SharedMemoryClockMethod::monotonic_seconds);
    constexpr std::uint64_t kFrames = 3000;
    std::atomic<std::uint64_t> bad{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            std::uint64_t newest = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (newest != kFrames - 1 && std::chrono::steady_clock::now() < deadline) {
                const auto& inner = writer.inner();
                auto index = inner.acquire_newest_read_index("VideoDataWithMeta");
                if (!index) continue;
                const auto view = std::span<const std::uint8_t>(
                    inner.data_ptr_from_index(*index) + kVideoMetaSize,
                    video_frame_u8_count(geometry));
                if (!shm_test_frame::intact(view)) ++bad;
                newest = std::max(newest, shm_test_frame::sequence_of(view));
                (void)inner.release_read_index(*index);
            }
        });
    }
    std::vector<std::uint8_t> frame(video_frame_u8_count(geometry));
    for (std::uint64_t sequence = 0; sequence < kFrames; ++sequence) {
        shm_test_frame::fill(frame, sequence);
        while (!writer.write_memory_data(frame.data(), geometry)) std::this_thread::yield();
    }
    for (auto& t : readers) t.join();
    EXPECT_EQ(bad.load(), 0u);
}
