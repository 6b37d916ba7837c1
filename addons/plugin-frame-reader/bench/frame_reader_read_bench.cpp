// The direct read of a 1080p frame into the setter's buffer beside a plain memcpy of the same
// bytes out of a mapped segment. An engine view of this process writes the frame once.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_reader/frame_reader_entries.hpp"
#include "shm_test_support.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_shared_memory/video_ident_memory_engine_view.hpp"

namespace {

constexpr std::uint32_t kWidth = 1920, kHeight = 1080;
constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight * 4;

struct Setup {
    vudo_shared_memory::CrateResult<vudo_shared_memory::VideoIdentMemoryChannelEngineView> channel =
        vudo_shared_memory::VideoIdentMemoryChannelEngineView::create_from_proto_ident(
            shm_test::tencent_ident(7));
    std::uint64_t address = 0;
    bool ready = false;

    Setup() {
        if (!channel) return;
        const auto meta =
            vudo_shared_memory::VideoDataMeta::from_video_meta_info(kWidth, kHeight, 4, 0, 1);
        std::vector<std::uint8_t> frame(kBytes, 0x5A);
        if (!channel->write_memory_video_data_via_update(meta, frame)) return;
        const std::string info = vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
            channel->generate_channel_info()
                .to_proto_render_reader_channel_info(channel->ident())
                .encode_to_vec());
        ready = plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info(
                    reinterpret_cast<const std::uint8_t*>(info.data()), info.size(), &address) == 0;
    }
};

Setup& setup() {
    static Setup made;
    return made;
}

std::int32_t copy_into(void* ctx, const std::uint8_t* bytes, std::size_t length) {
    std::memcpy(static_cast<std::vector<std::uint8_t>*>(ctx)->data(), bytes, length);
    return 0;
}

void BM_ReadDataFromAddress1080p(benchmark::State& state) {
    if (!setup().ready) return state.SkipWithError("no frame channel");
    std::vector<std::uint8_t> target(kBytes);
    std::uint64_t width = 0, height = 0, size = 0, rotation = 0;
    bool rgba = false;
    for (auto _ : state) {
        if (plugin_g_frame_reader_40_03_read_data_from_address(setup().address, &width, &height,
                                                               &size, &rotation, &rgba, &target,
                                                               &copy_into) != 0)
            return state.SkipWithError("read failed");
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

void BM_PlainMemcpy1080p(benchmark::State& state) {
    if (!setup().ready) return state.SkipWithError("no frame channel");
    // The same bytes, from the writer's own mapping of the segment.
    const auto& view = setup().channel->writer_table().rbegin()->second.m_writer;
    const std::uint8_t* source =
        view.inner().data_ptr_from_index(0) + vudo_shared_memory::kVideoMetaSize;
    std::vector<std::uint8_t> target(kBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source, kBytes);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

}  // namespace

BENCHMARK(BM_PlainMemcpy1080p)->UseRealTime();
BENCHMARK(BM_ReadDataFromAddress1080p)->UseRealTime();
BENCHMARK(BM_PlainMemcpy1080p)->UseRealTime();
BENCHMARK(BM_ReadDataFromAddress1080p)->UseRealTime();
BENCHMARK_MAIN();
