// Engine and render views of one source in one process, on a driven clock: allocation and its
// descriptor bytes, growth, following and pruning at the six-second edge, a failed announcement
// that is retried, frames written without any report, refused reader information, the render
// table, and parallel writes to several sources.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "shm_test_support.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vudo_base/error_printer_limit.hpp"
#include "vudo_base/logger_export.hpp"
#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"

using namespace vudo_shared_memory;
using shm_test::contains;
using shm_test::tencent_ident;
using vizuzaror_base::park_on_future;

namespace {

namespace alloc_ns = ::vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;

struct Frame {
    VideoDataMeta meta;
    std::vector<std::uint8_t> bytes;

    Frame(std::uint32_t width, std::uint32_t height, std::uint8_t fill)
        : meta(VideoDataMeta::from_video_meta_info(width, height, 4, 0, 1)),
          bytes(video_frame_u8_count(meta), fill) {}
};

std::vector<std::uint64_t> keys_of(const VideoIdentMemoryChannelEngineView& view) {
    std::vector<std::uint64_t> keys;
    for (const auto& entry : view.writer_table()) keys.push_back(entry.first);
    return keys;
}

std::string link_of(const VideoIdentMemoryChannelEngineView& view, std::uint64_t key) {
    return shm_test::link_name_text(
        view.writer_table().at(key).m_writer.necessary_info().m_shared_memory_info);
}

ProtoReaderNecessaryInfo reader_info_of(const VideoIdentMemoryChannelEngineView& view) {
    return view.generate_channel_info().to_proto_render_reader_channel_info(view.ident());
}

// The slot size the render view's reader follows, after one read through the view.
std::uint64_t follow(VideoIdentMemoryChannelRenderView& render) {
    auto reader = render.read_video_data_via_reader();
    EXPECT_TRUE(reader) << reader.error().compact();
    return reader ? (*reader)->necessary_info().each_size() : 0;
}

const std::uint64_t k360 = video_slot_size_key(Frame(640, 360, 0).meta);
const std::uint64_t k720 = video_slot_size_key(Frame(1280, 720, 0).meta);
const std::uint64_t k1080 = video_slot_size_key(Frame(1920, 1080, 0).meta);

}  // namespace

TEST(VideoIdentMemoryViews, TwoAllocationsGiveByteEqualReaderInformation) {
    const VideoIdentMemoryManagerEngineView manager(&shm_test::fake_clock);
    auto first = park_on_future(manager.alloc_memory_writer_with_ident(tencent_ident(3)));
    auto second = park_on_future(manager.alloc_memory_writer_with_ident(tencent_ident(3)));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(std::holds_alternative<alloc_ns::NewReaderNecessaryInfo>(*first));
    ASSERT_TRUE(std::holds_alternative<alloc_ns::AlreadyExistInfo>(*second));
    const auto& made = std::get<alloc_ns::NewReaderNecessaryInfo>(*first).value;
    const auto& again = std::get<alloc_ns::AlreadyExistInfo>(*second).value;
    EXPECT_EQ(made.channel_video_memory_binary_info, again.channel_video_memory_binary_info);
    EXPECT_EQ(made.memory_video_ident, tencent_ident(3));
    EXPECT_EQ(park_on_future(manager.proto_ident_set()).size(), 1u);

    // An outside reader of the bytes: 1112 of them, every padding and always-0 word 0, and the
    // two side channels' names and sizes where the layout puts them.
    const test_support::ScratchDirectory scratch;
    const std::string path = scratch / "reader_info.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(made.channel_video_memory_binary_info.data()),
                  static_cast<std::streamsize>(made.channel_video_memory_binary_info.size()));
    }
    const std::string script =
        "import struct,sys\n"
        "b=open(sys.argv[1],'rb').read()\n"
        "assert len(b)==1112,len(b)\n"
        "for q in (0,552):\n"
        "  n=struct.unpack_from('<I',b,q+512)[0]\n"
        "  assert n==16 and b[q:q+16]==b[q+516:q+532],n\n"
        "  assert struct.unpack_from('<IQQ',b,q+532)[0]==0 and "
        "struct.unpack_from('<Q',b,q+544)[0]==0\n"
        "  print(b[q:q+1].decode(), struct.unpack_from('<Q',b,q+536)[0])\n"
        "assert struct.unpack_from('<Q',b,1104)[0]==0\n";
    FILE* python = popen(("python3 -c \"" + script + "\" " + path + " 2>&1").c_str(), "r");
    ASSERT_NE(python, nullptr);
    char text[256] = {};
    const std::size_t got = fread(text, 1, sizeof text - 1, python);
    EXPECT_EQ(pclose(python), 0) << std::string(text, got);
    EXPECT_EQ(std::string(text, got), "/ 18816\n/ 19072\n");

    auto missing =
        park_on_future(manager.read_video_data_with_meta_from_ident_last(tencent_ident(4)));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(contains(missing.error().compact(), "value_unwrap_position is empty"));
    auto empty =
        park_on_future(manager.read_video_data_with_meta_from_ident_last(tencent_ident(3)));
    ASSERT_FALSE(empty);
    EXPECT_TRUE(contains(empty.error().compact(), "value_unwrap_position is empty"));
    const Frame frame(8, 8, 1);
    auto absent = park_on_future(manager.write_memory_video_data_with_encoded_ident(
        tencent_ident(4).encode_to_vec(), frame.meta, frame.bytes));
    ASSERT_FALSE(absent);
    EXPECT_TRUE(contains(absent.error().compact(), "proto ident empty: "));
    park_on_future(manager.remove_memory_writer_with_ident(tencent_ident(3)));
    EXPECT_TRUE(park_on_future(manager.proto_ident_set()).empty());
}

TEST(VideoIdentMemoryViews, TheRenderViewFollowsGrowthAndSmallerWritersGoOnceIdle) {
    shm_test::g_fake_seconds = 1000;
    auto engine = VideoIdentMemoryChannelEngineView::create_from_proto_ident(tencent_ident(1),
                                                                             &shm_test::fake_clock);
    ASSERT_TRUE(engine) << engine.error().compact();
    VideoIdentMemoryManagerRenderView renders(&shm_test::fake_clock);
    auto handle = renders.alloc_or_get_memory_ident_reader(reader_info_of(*engine));
    ASSERT_TRUE(handle) << handle.error().compact();
    auto render = (*handle)->try_write();
    ASSERT_TRUE(render);

    // Before the first frame nothing is announced and the view keeps no reader.
    auto early = (*render)->read_video_data_via_reader();
    ASSERT_FALSE(early);
    EXPECT_TRUE(contains(early.error().compact(), "write data not init: 255"));
    EXPECT_FALSE((*render)->has_reader());

    ASSERT_TRUE(engine->write_memory_video_data_via_update(Frame(1280, 720, 1).meta,
                                                           Frame(1280, 720, 1).bytes));
    EXPECT_EQ(keys_of(*engine), std::vector<std::uint64_t>{k720});
    EXPECT_EQ(follow(**render), k720);
    const auto reader_720 = *(*render)->read_video_data_via_reader();

    // A smaller frame goes into the same writer; the reader stays.
    const Frame small(640, 360, 2);
    ASSERT_TRUE(engine->write_memory_video_data_via_update(small.meta, small.bytes));
    EXPECT_EQ(keys_of(*engine), std::vector<std::uint64_t>{k720});
    EXPECT_LT(k360, k720);
    EXPECT_EQ(*(*render)->read_video_data_via_reader(), reader_720);
    auto copied = reader_720->read_memory_video_data_with_meta();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->m_data, small.bytes);

    const Frame large(1920, 1080, 3);
    ASSERT_TRUE(engine->write_memory_video_data_via_update(large.meta, large.bytes));
    EXPECT_EQ(keys_of(*engine), (std::vector<std::uint64_t>{k720, k1080}));
    const std::string link_720 = link_of(*engine, k720);

    shm_test::g_fake_seconds = 1003;
    EXPECT_EQ(follow(**render), k1080);
    auto back = engine->read_memory_video_data_last_with_meta();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_data, large.bytes);
    // The 720p writer was last reported read at 1000: exactly six seconds later it stays, one
    // more and it goes with its segment.
    shm_test::g_fake_seconds = 1006;
    ASSERT_TRUE(engine->write_memory_video_data_via_update(large.meta, large.bytes));
    EXPECT_EQ(keys_of(*engine), (std::vector<std::uint64_t>{k720, k1080}));
    EXPECT_TRUE(shm_test::segment_exists(link_720));
    shm_test::g_fake_seconds = 1007;
    ASSERT_TRUE(engine->write_memory_video_data_via_update(large.meta, large.bytes));
    EXPECT_EQ(keys_of(*engine), std::vector<std::uint64_t>{k1080});
    EXPECT_FALSE(shm_test::segment_exists(link_720));
}

TEST(VideoIdentMemoryViews, AWriterLargerThanTheReportedOneIsNeverPruned) {
    shm_test::g_fake_seconds = 1000;
    auto engine = VideoIdentMemoryChannelEngineView::create_from_proto_ident(tencent_ident(2),
                                                                             &shm_test::fake_clock);
    ASSERT_TRUE(engine);
    auto render = VideoIdentMemoryChannelRenderView::create_from_reader_info(
        reader_info_of(*engine), &shm_test::fake_clock);
    ASSERT_TRUE(render) << render.error().compact();
    const Frame small(64, 32, 1), large(128, 64, 2), larger(256, 128, 3);
    ASSERT_TRUE(engine->write_memory_video_data_via_update(small.meta, small.bytes));
    ASSERT_TRUE(engine->write_memory_video_data_via_update(large.meta, large.bytes));
    EXPECT_EQ(follow(*render), video_slot_size_key(large.meta));
    ASSERT_TRUE(engine->write_memory_video_data_via_update(larger.meta, larger.bytes));
    // Long after, the report still names the middle writer: the smaller goes, the larger stays.
    shm_test::g_fake_seconds = 90000;
    ASSERT_TRUE(engine->write_memory_video_data_via_update(small.meta, small.bytes));
    EXPECT_EQ(keys_of(*engine), (std::vector<std::uint64_t>{video_slot_size_key(large.meta),
                                                            video_slot_size_key(larger.meta)}));
}

TEST(VideoIdentMemoryViews, AFailedAnnouncementIsRepeatedWithTheNextFrame) {
    shm_test::g_fake_seconds = 1000;
    auto engine = VideoIdentMemoryChannelEngineView::create_from_proto_ident(tencent_ident(5),
                                                                             &shm_test::fake_clock);
    ASSERT_TRUE(engine);
    auto render = VideoIdentMemoryChannelRenderView::create_from_reader_info(
        reader_info_of(*engine), &shm_test::fake_clock);
    ASSERT_TRUE(render);
    // Another process holds a mark on every slot of the announcement channel.
    auto holder = QuantizationSharedRenderWritingReader::create_render_reader_from_vidoz_necessary(
        engine->engine_writing_writer().necessary_info(), &shm_test::fake_clock);
    ASSERT_TRUE(holder);
    GenericReadLockInfo* marks = holder->inner().read_lock_info();
    for (std::uint64_t slot = 0; slot < kQuantizationSlotCount; ++slot)
        ASSERT_TRUE(GenericReadLockInfoMethod::acquired_read_index(marks, slot, 1000));

    const Frame frame(32, 16, 7);
    auto first = engine->write_memory_video_data_via_update(frame.meta, frame.bytes);
    ASSERT_FALSE(first);
    EXPECT_TRUE(contains(first.error().compact(), "atomic_pointer_is_writing fetch_update error"));
    EXPECT_FALSE(engine->newest_announced());
    EXPECT_EQ(keys_of(*engine).size(), 1u);
    EXPECT_FALSE(render->read_video_data_via_reader());

    for (std::uint64_t slot = 0; slot < kQuantizationSlotCount; ++slot)
        ASSERT_TRUE(GenericReadLockInfoMethod::release_read_index(marks, slot));
    ASSERT_TRUE(engine->write_memory_video_data_via_update(frame.meta, frame.bytes));
    EXPECT_TRUE(engine->newest_announced());
    EXPECT_EQ(follow(*render), video_slot_size_key(frame.meta));
}

TEST(VideoIdentMemoryViews, WithoutAnyReportFramesAreWrittenAndTheRepeatsCounted) {
    using vudo_base::ErrorPrinterLimit;
    const auto ident = tencent_ident(9);
    auto engine =
        VideoIdentMemoryChannelEngineView::create_from_proto_ident(ident, &shm_test::fake_clock);
    ASSERT_TRUE(engine);
    // The library's printer pass is held open, as after an earlier error, so every repeat is
    // recorded and none printed.
    const std::string key = ErrorPrinterLimit::closure_address_key(
        &vudo_base::LoggerExportStruct::message_print_with_content_closure::log_error);
    const auto window =
        vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<vudo_base::AtomicMessagePrint>([] {
            return vudo_base::AtomicMessagePrint{};
        })->once_cell_window(key);
    window->m_passing = true;
    const Frame frame(16, 16, 1);
    for (int n = 0; n < 25; ++n)
        ASSERT_TRUE(engine->write_memory_video_data_via_update(frame.meta, frame.bytes));
    window->m_passing = false;

    std::size_t repeats = 0;
    const auto center = ErrorPrinterLimit::once_cell_log_center_limited(key);
    {
        std::lock_guard lock(center->lock);
        for (const auto& [message, stamps] : center->m_message_map) {
            if (contains(message, "remove_idle_writer_from_render_reader error: ") &&
                contains(message, "instance_index: 9,")) {
                EXPECT_TRUE(contains(message, "write data not init: 255"));
                repeats += stamps.size();
            }
        }
    }
    EXPECT_EQ(repeats, 25u);
    auto back = engine->read_memory_video_data_last_with_meta();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_data, frame.bytes);
}

TEST(VideoIdentMemoryViews, ReaderInformationOfAnotherFormOpensNothing) {
    auto engine = VideoIdentMemoryChannelEngineView::create_from_proto_ident(tencent_ident(6));
    ASSERT_TRUE(engine);
    const ProtoReaderNecessaryInfo good = reader_info_of(*engine);
    struct Case {
        const char* name;
        void (*spoil)(std::vector<std::uint8_t>&);
        const char* error;
    };
    const Case cases[] = {
        {"short", [](std::vector<std::uint8_t>& b) { b.resize(1111); }, "channel info size error"},
        {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }, "channel info size error"},
        {"path size",
         [](std::vector<std::uint8_t>& b) {
             b[552 + 512] = 0xFF;
             b[552 + 513] = 2;
         },
         "link file path size error"},
        {"foreign name", [](std::vector<std::uint8_t>& b) { b[552 + 1] = 'z'; },
         "q_render_writer_or_live_reader link name form error"},
        {"other name", [](std::vector<std::uint8_t>& b) { b[5] = '/'; },
         "q_render_reader_or_live_writer link name form error"},
        {"mapping size", [](std::vector<std::uint8_t>& b) { b[552 + 536] = 0; },
         "mapping size error"},
    };
    for (const Case& c : cases) {
        ProtoReaderNecessaryInfo bad = good;
        c.spoil(bad.channel_video_memory_binary_info);
        VideoIdentMemoryManagerRenderView renders;
        auto view = renders.alloc_or_get_memory_ident_reader(bad);
        ASSERT_FALSE(view) << c.name;
        EXPECT_TRUE(contains(view.error().compact(), c.error))
            << c.name << ": " << view.error().compact();
        EXPECT_TRUE(renders.value_reader_collection().empty()) << c.name;
    }
}

TEST(VideoIdentMemoryViews, TheRenderTableKeysByTheWholeReaderInformation) {
    const auto ident = tencent_ident(11);
    auto one = VideoIdentMemoryChannelEngineView::create_from_proto_ident(ident);
    auto two = VideoIdentMemoryChannelEngineView::create_from_proto_ident(ident);
    auto other = VideoIdentMemoryChannelEngineView::create_from_proto_ident(tencent_ident(12));
    ASSERT_TRUE(one && two && other);
    VideoIdentMemoryManagerRenderView renders;
    const auto first = renders.alloc_or_get_memory_ident_reader(reader_info_of(*one));
    ASSERT_TRUE(first);
    EXPECT_EQ(*renders.alloc_or_get_memory_ident_reader(reader_info_of(*one)), *first);
    ASSERT_TRUE(renders.alloc_or_get_memory_ident_reader(reader_info_of(*two)));
    ASSERT_TRUE(renders.alloc_or_get_memory_ident_reader(reader_info_of(*other)));
    EXPECT_EQ(renders.value_reader_collection().size(), 3u);
    const auto removed = renders.remove_memory_ident_reader(ident);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(renders.value_reader_collection().size(), 1u);

    // Once the engine view is gone no new render view opens its channels.
    const ProtoReaderNecessaryInfo gone = reader_info_of(*other);
    other = std::unexpected(CrateError::from_str("dropped"));
    VideoIdentMemoryManagerRenderView later;
    auto late = later.alloc_or_get_memory_ident_reader(gone);
    ASSERT_FALSE(late);
    EXPECT_TRUE(contains(late.error().compact(), "ENOENT")) << late.error().compact();
}

TEST(VideoIdentMemoryViews, SourcesAreWrittenAndReadBackInParallel) {
    const VideoIdentMemoryManagerEngineView manager;
    constexpr std::uint32_t kSources = 4;
    for (std::uint32_t s = 0; s < kSources; ++s)
        ASSERT_TRUE(park_on_future(manager.alloc_memory_writer_with_ident(tencent_ident(20 + s))));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (std::uint32_t s = 0; s < 2 * kSources; ++s)
        threads.emplace_back([&, s] {
            const auto ident = tencent_ident(20 + s % kSources);
            const std::vector<std::uint8_t> encoded = ident.encode_to_vec();
            const Frame frame(64 + 8 * (s % kSources), 32, static_cast<std::uint8_t>(s));
            for (int n = 0; n < 200; ++n) {
                if (s < kSources) {
                    if (!park_on_future(manager.write_memory_video_data_with_encoded_ident(
                            encoded, frame.meta, frame.bytes)))
                        ++failures;
                } else if (auto back = park_on_future(
                               manager.read_video_data_with_meta_from_ident_last(ident));
                           back && back->m_meta.m_width != frame.meta.m_width) {
                    ++failures;
                }
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (std::uint32_t s = 0; s < kSources; ++s) {
        auto back = park_on_future(
            manager.read_video_data_with_meta_from_ident_last(tencent_ident(20 + s)));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->m_data, Frame(64 + 8 * s, 32, static_cast<std::uint8_t>(s)).bytes);
    }
}
