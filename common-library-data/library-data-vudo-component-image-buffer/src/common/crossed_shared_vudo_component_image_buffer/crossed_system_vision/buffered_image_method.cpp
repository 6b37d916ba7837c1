// Circle drawing: a colour blended into the pixels of a ring or a disc, tested at integer
// pixel coordinates, without anti-aliasing.

#include <cmath>
#include <limits>
#include <source_location>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace vudo_image_buffer {

namespace {

// Blends a colour into the pixels whose squared distance from a centre passes a test. draw_circle
// and fill_circle supply that test to blend_around, which clips the surrounding square to the
// image and calls blend for each pixel that passes. The clipping rests on saturate_index: negative
// values and NaN become 0 and values from 2^64 up become the maximum, because casting them
// directly is undefined.
std::uint64_t saturate_index(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

// The low byte of the colour is the weight for the upper three bytes, while the low bytes
// themselves are averaged. Old 0xFF0000FF with colour 0x00FF0080 has weight 128/255 and gives
// 0x7F8000BF.
std::uint32_t blend(std::uint32_t old, std::uint32_t color) {
    const double alpha = static_cast<double>(color & 0xFF) / 255.0;
    std::uint32_t out = ((old & 0xFF) + (color & 0xFF)) >> 1;
    for (const int shift : {8, 16, 24}) {
        const double mixed = static_cast<double>((old >> shift) & 0xFF) * (1.0 - alpha) +
                             static_cast<double>((color >> shift) & 0xFF) * alpha;
        out |= (static_cast<std::uint32_t>(std::round(mixed)) & 0xFF) << shift;
    }
    return out;
}

// Blends the colour into the pixels of the square around (cx, cy) of half side reach whose
// squared distance passes covered.
template <class Covered>
CrateResult<void> blend_around(BufferedImage& image, std::uint32_t color, double cx, double cy,
                               double reach, Covered covered) {
    // The end is exclusive. With cx 10 and reach 3, x runs from 7 to 12; x = 13 lies at distance
    // 3, which the strict upper test of both callers rejects anyway.
    const std::uint64_t x_end =
        std::min(saturate_index(std::ceil(cx + reach)), image.image_matrix.size_column);
    const std::uint64_t y_end =
        std::min(saturate_index(std::ceil(cy + reach)), image.image_matrix.size_row);
    for (std::uint64_t y = saturate_index(std::floor(cy - reach)); y < y_end; ++y) {
        for (std::uint64_t x = saturate_index(std::floor(cx - reach)); x < x_end; ++x) {
            const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
            if (!covered(dx * dx + dy * dy)) continue;
            std::uint32_t* pixel = image.index_xy_mut(x, y);
            // Pixels blended before this failure keep their new values.
            if (!pixel) {
                return std::unexpected(vizuzaror_base::option_empty_error(
                    "Option<&mut u32>", std::source_location::current()));
            }
            *pixel = blend(*pixel, color);
        }
    }
    return {};
}

}  // namespace

CrateResult<void> BufferedImage::draw_circle(std::uint32_t color, double cx, double cy,
                                             double inner_radius, double outer_radius) {
    const double inner2 = inner_radius * inner_radius, outer2 = outer_radius * outer_radius;
    // The inner edge is included and the outer one excluded, so two rings that share a radius do
    // not blend the same pixel twice.
    return blend_around(*this, color, cx, cy, outer_radius,
                        [&](double d2) { return inner2 <= d2 && d2 < outer2; });
}

CrateResult<void> BufferedImage::fill_circle(std::uint32_t color, double cx, double cy,
                                             double radius) {
    const double r2 = radius * radius;
    return blend_around(*this, color, cx, cy, radius, [&](double d2) { return d2 < r2; });
}

}  // namespace vudo_image_buffer
