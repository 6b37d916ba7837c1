// Frame bandwidth of the channel beside its baselines, a memcpy between two warm buffers of the
// same frame size and one into four destinations in turn (with memcpy and with the channel's
// streaming copy): a write into the mapping, the same write through an engine view, a read into
// a reused buffer and a read into a new buffer, at 1080p and 4K RGBA. Run by hand:
//   vudo_shared_memory_bench --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "vudo_shared_memory/frame_copy.hpp"
#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"
#include "vudo_shared_memory/video_ident_memory_render_view.hpp"
#include "vudo_shared_memory/video_shared_data.hpp"

using namespace vudo_shared_memory;

namespace {

VideoDataMeta geometry(benchmark::State& state) {
    return VideoDataMeta::from_video_meta_info(static_cast<std::uint32_t>(state.range(0)),
                                               static_cast<std::uint32_t>(state.range(1)), 4, 0, 1);
}

void finish(benchmark::State& state, const VideoDataMeta& meta) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(video_frame_u8_count(meta)));
}

void BM_memcpy_baseline(benchmark::State& state) {
    const auto meta = geometry(state);
    std::vector<std::uint8_t> from(video_frame_u8_count(meta), 1), to(from.size(), 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    finish(state, meta);
}

// The same copy into four destinations in turn, as the writer fills its four slots: the
// working set of the write, without the channel.
void BM_memcpy_four_destinations(benchmark::State& state) {
    const auto meta = geometry(state);
    const std::size_t size = video_frame_u8_count(meta);
    std::vector<std::uint8_t> from(size, 1), to(4 * size, 2);
    std::size_t turn = 0;
    for (auto _ : state) {
        std::memcpy(to.data() + (turn++ % 4) * size, from.data(), size);
        benchmark::ClobberMemory();
    }
    finish(state, meta);
}

// The four destinations again, written with the channel's streaming copy.
void BM_streaming_four_destinations(benchmark::State& state) {
    const auto meta = geometry(state);
    const std::size_t size = video_frame_u8_count(meta);
    std::vector<std::uint8_t> from(size, 1), to(4 * size, 2);
    std::size_t turn = 0;
    for (auto _ : state) {
        FrameCopy::copy_streaming(to.data() + (turn++ % 4) * size, from.data(), size);
        benchmark::ClobberMemory();
    }
    finish(state, meta);
}

struct Channel {
    VideoMemoryNecessaryInfo info;
    std::optional<VideoSharedDataWriter> writer;
    std::optional<VideoSharedDataReader> reader;
    std::vector<std::uint8_t> frame;

    explicit Channel(const VideoDataMeta& meta)
        : info(VideoMemoryNecessaryInfo::from_video_info(meta)),
          frame(video_frame_u8_count(meta), 3) {
        writer.emplace(*VideoSharedDataWriter::create_writer(info, ProtoSharedMemoryIdent{}));
        reader.emplace(*VideoSharedDataReader::create_reader(info, ProtoSharedMemoryIdent{}));
        // Touch every slot of both mappings once, as a running channel has.
        for (int i = 0; i < 8; ++i) {
            (void)writer->write_memory_data(frame.data(), meta);
            (void)reader->read_memory_video_data_with_meta();
        }
    }
};

void BM_write_memory_data(benchmark::State& state) {
    const auto meta = geometry(state);
    Channel channel(meta);
    for (auto _ : state) {
        if (!channel.writer->write_memory_data(channel.frame.data(), meta))
            state.SkipWithError("write failed");
        benchmark::ClobberMemory();
    }
    finish(state, meta);
}

void BM_read_into_reused_buffer(benchmark::State& state) {
    const auto meta = geometry(state);
    Channel channel(meta);
    VideoDataWithMeta kept;
    for (auto _ : state) {
        if (!channel.reader->read_memory_video_data_into(kept)) state.SkipWithError("read failed");
        benchmark::ClobberMemory();
    }
    finish(state, meta);
}

void BM_read_with_meta_new_buffer(benchmark::State& state) {
    const auto meta = geometry(state);
    Channel channel(meta);
    for (auto _ : state) {
        auto frame = channel.reader->read_memory_video_data_with_meta();
        if (!frame) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(frame->m_data.data());
    }
    finish(state, meta);
}

// The steady-state write through an engine view whose renderer has reported its reader: the
// report read and the table look-up come with every frame.
void BM_engine_view_write(benchmark::State& state) {
    const auto meta = geometry(state);
    std::vector<std::uint8_t> frame(video_frame_u8_count(meta), 3);
    auto engine =
        *VideoIdentMemoryChannelEngineView::create_from_proto_ident(ProtoSharedMemoryIdent{});
    (void)engine.write_memory_video_data_via_update(meta, frame);
    auto render = *VideoIdentMemoryChannelRenderView::create_from_reader_info(
        engine.generate_channel_info().to_proto_render_reader_channel_info(engine.ident()));
    if (!render.read_video_data_via_reader()) state.SkipWithError("no reader");
    for (int i = 0; i < 8; ++i) (void)engine.write_memory_video_data_via_update(meta, frame);
    for (auto _ : state) {
        if (!engine.write_memory_video_data_via_update(meta, frame))
            state.SkipWithError("write failed");
        benchmark::ClobberMemory();
    }
    finish(state, meta);
}

void sizes(benchmark::internal::Benchmark* b) { b->Args({1920, 1080})->Args({3840, 2160}); }

}  // namespace

BENCHMARK(BM_memcpy_baseline)->Apply(sizes);
BENCHMARK(BM_memcpy_four_destinations)->Apply(sizes);
BENCHMARK(BM_streaming_four_destinations)->Apply(sizes);
BENCHMARK(BM_write_memory_data)->Apply(sizes);
BENCHMARK(BM_engine_view_write)->Apply(sizes);
BENCHMARK(BM_read_into_reused_buffer)->Apply(sizes);
BENCHMARK(BM_read_with_meta_new_buffer)->Apply(sizes);
BENCHMARK_MAIN();
