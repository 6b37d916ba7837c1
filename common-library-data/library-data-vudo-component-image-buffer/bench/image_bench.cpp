// save_to_png_buffer, scale_rate and rotate_radian_affine on a 1080p picture, each beside a
// plain loop that does the same work without the library: a libpng writer with the same
// settings, a nearest-neighbour loop, and a bilinear rotation loop.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <random>

#include "vudo_image_buffer/buffered_image.hpp"

namespace {

using vudo_image_buffer::BufferedImage;

constexpr std::uint64_t kW = 1920, kH = 1080;

// Smooth gradients with a little noise, like a camera frame.
const BufferedImage& frame() {
    static const BufferedImage image = [] {
        std::mt19937 rng(5);
        std::vector<std::uint8_t> rgba;
        rgba.reserve(kW * kH * 4);
        for (std::uint64_t y = 0; y < kH; ++y)
            for (std::uint64_t x = 0; x < kW; ++x) {
                rgba.push_back(static_cast<std::uint8_t>((x * 255 / kW + (rng() & 7)) & 0xFF));
                rgba.push_back(static_cast<std::uint8_t>((y * 255 / kH + (rng() & 7)) & 0xFF));
                rgba.push_back(static_cast<std::uint8_t>(((x + y) / 12 + (rng() & 3)) & 0xFF));
                rgba.push_back(255);
            }
        return *BufferedImage::from_rgba8_raw_buffer(rgba, kW, kH);
    }();
    return image;
}

void BM_SaveToPngBuffer(benchmark::State& state) {
    const BufferedImage& image = frame();
    std::size_t size = 0;
    for (auto _ : state) {
        auto png = image.save_to_png_buffer();
        size = png->size();
        benchmark::DoNotOptimize(png);
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void write_vector(png_structp png, png_bytep data, std::size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void flush_nothing(png_structp) {}

// libpng alone, from RGBA bytes, with the settings of save_to_png_buffer.
bool plain_png(const std::uint8_t* rgba, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, write_vector, flush_nothing);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    for (std::uint64_t y = 0; y < kH; ++y) png_write_row(png, rgba + y * kW * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_PlainLibpngWriter(benchmark::State& state) {
    const std::vector<std::uint8_t> rgba = frame().img_rgba_raw_buffer();
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        plain_png(rgba.data(), &out);
        size = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(size);
}

constexpr double kRateX = 0.75, kRateY = 1.3;

void BM_ScaleRate(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(frame().scale_rate(kRateX, kRateY));
}

// Nearest neighbour by the same arithmetic: new sides rounded, floor(x / rate) per pixel.
void BM_PlainScaleLoop(benchmark::State& state) {
    const std::vector<std::uint32_t>& src = frame().image_matrix.element_vec;
    const auto nw = static_cast<std::uint64_t>(std::round(kW * kRateX));
    const auto nh = static_cast<std::uint64_t>(std::round(kH * kRateY));
    for (auto _ : state) {
        std::vector<std::uint32_t> out(nw * nh);
        for (std::uint64_t y = 0; y < nh; ++y) {
            const auto sy = static_cast<std::uint64_t>(std::floor(static_cast<double>(y) / kRateY));
            for (std::uint64_t x = 0; x < nw; ++x) {
                const auto sx =
                    static_cast<std::uint64_t>(std::floor(static_cast<double>(x) / kRateX));
                out[y * nw + x] = src[sy * kW + sx];
            }
        }
        benchmark::DoNotOptimize(out);
    }
}

constexpr double kAngle = 0.3;

void BM_RotateRadianAffine(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(frame().rotate_radian_affine(kAngle));
}

// The same rotation written directly: bounding canvas of the turned corners, the inverse
// rotation per canvas pixel, bilinear per channel, rounded and clamped.
void BM_PlainRotateLoop(benchmark::State& state) {
    const std::vector<std::uint32_t>& src = frame().image_matrix.element_vec;
    const double c = std::cos(kAngle), s = std::sin(kAngle);
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    for (const auto& [x, y] :
         {std::pair{0.0, 0.0}, {0.0, double(kH)}, {double(kW), 0.0}, {double(kW), double(kH)}}) {
        min_x = std::min(min_x, std::floor(c * x - s * y));
        max_x = std::max(max_x, std::ceil(c * x - s * y));
        min_y = std::min(min_y, std::floor(s * x + c * y));
        max_y = std::max(max_y, std::ceil(s * x + c * y));
    }
    const auto w = static_cast<std::uint64_t>(max_x - min_x),
               h = static_cast<std::uint64_t>(max_y - min_y);
    // Source point of canvas (j, i): R^-1 * ((j, i) + min).
    const double n[6] = {c, s, c * min_x + s * min_y, -s, c, -s * min_x + c * min_y};
    for (auto _ : state) {
        std::vector<std::uint32_t> out(w * h, 0);
        for (std::uint64_t i = 0; i < h; ++i)
            for (std::uint64_t j = 0; j < w; ++j) {
                const double sx = n[0] * double(j) + n[1] * double(i) + n[2];
                const double sy = n[3] * double(j) + n[4] * double(i) + n[5];
                const double fx = std::floor(sx), fy = std::floor(sy);
                if (!(fx >= 0 && fy >= 0 && fx + 1 <= kW - 1 && fy + 1 <= kH - 1)) continue;
                const double ax = sx - fx, ay = sy - fy, bx = fx + 1 - sx, by = fy + 1 - sy;
                const std::uint32_t* top = src.data() + std::uint64_t(fy) * kW + std::uint64_t(fx);
                const std::uint32_t* bottom = top + kW;
                std::uint32_t pixel = 0;
                for (const int shift : {24, 16, 8, 0}) {
                    const auto ch = [shift](std::uint32_t p) {
                        return double((p >> shift) & 0xFF);
                    };
                    const double v = 0.0 + ax * ay * ch(bottom[1]) + ax * by * ch(top[1]) +
                                     bx * ay * ch(bottom[0]) + bx * by * ch(top[0]);
                    pixel |= std::uint32_t(std::clamp(std::round(v), 0.0, 255.0)) << shift;
                }
                out[i * w + j] = pixel;
            }
        benchmark::DoNotOptimize(out);
    }
}

}  // namespace

BENCHMARK(BM_SaveToPngBuffer)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_PlainLibpngWriter)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ScaleRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainScaleLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateRadianAffine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRotateLoop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
