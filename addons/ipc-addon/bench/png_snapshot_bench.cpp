// A snapshot of a 640 x 360 channel (export 75_0's builder: the newest frame read under its slot
// mark and encoded as PNG) beside libpng encoding the same RGBA bytes directly, with the image
// library's settings (best compression, all filters). Run by hand:
//   ipc_addon_png_snapshot_bench --benchmark_min_time=1 --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ipc_addon/shared_memory/png_snapshot.hpp"
#include "vudo_base/entry_body.hpp"

namespace {

using ipc_addon::VideoDataMeta;
using ipc_addon::VideoIdentMemoryManagerVidozView;

constexpr std::uint32_t kWidth = 640;
constexpr std::uint32_t kHeight = 360;

// A picture that compresses like camera video: smooth gradients and some noise.
std::vector<std::uint8_t> frame_pixels() {
    std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4);
    std::uint32_t noise = 1;
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            std::uint8_t* p = &pixels[(std::size_t{y} * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(x / 5 + (noise >> 29));
            p[1] = static_cast<std::uint8_t>(y / 3 + (noise >> 30));
            p[2] = static_cast<std::uint8_t>((x + y) / 8);
            p[3] = 255;
        }
    return pixels;
}

void write_vector(png_structp png, png_bytep data, std::size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void flush_nothing(png_structp) {}

void BM_libpng_direct(benchmark::State& state) {
    const auto pixels = frame_pixels();
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) std::abort();
        png_set_write_fn(png, &out, write_vector, flush_nothing);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_write_info(png, info);
        for (std::uint32_t y = 0; y < kHeight; ++y)
            png_write_row(png, pixels.data() + std::size_t{y} * kWidth * 4);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_snapshot_builder(benchmark::State& state) {
    const auto pixels = frame_pixels();
    const auto manager = std::make_shared<const VideoIdentMemoryManagerVidozView>();
    ipc_addon::IpcSharedMemoryIdent ident;
    ident.shared_memory_type = ipc_addon::earlier_shm::proto_shared_memory_ident::
        proto_shared_memory_ident::shared_memory_type::VidozMemoryInfo{};
    std::get<0>(*ident.shared_memory_type).value.vidoz_shared_memory_type =
        ipc_addon::earlier_shm::proto_shared_memory_ident::proto_shared_memory_ident::
            vidoz_memory_info::vidoz_shared_memory_type::VidozDevice{1};
    if (!vudo_base::block_on_task(manager->alloc_memory_writer_with_ident(ident)) ||
        !vudo_base::block_on_task(manager->write_memory_video_data_with_proto_ident(
            ident, pixels.data(), VideoDataMeta{kWidth, kHeight, 4, 0})))
        std::abort();
    for (auto _ : state) {
        auto element = vudo_base::block_on_task(
            [](auto owner, auto key)
                -> vizuzaror_base::Task<
                    vizuzaror_base::CrateResult<ipc_addon::ImagePngBufferWithIdentElement>> {
                co_return co_await ipc_addon::generate_png_response_element_with_ident(owner, key,
                                                                                       true);
            }(manager, ident));
        if (!element || element->image_png_response_either->index() != 0) std::abort();
        benchmark::DoNotOptimize(element->encoded_len());
    }
}

BENCHMARK(BM_libpng_direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_snapshot_builder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
