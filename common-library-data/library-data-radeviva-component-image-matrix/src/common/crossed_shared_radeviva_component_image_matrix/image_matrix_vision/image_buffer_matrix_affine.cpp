// The affine warp: each RGBA channel as a plane of doubles, mapped back through the inverse
// matrix and sampled bilinearly onto the bounding canvas of the transformed picture.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "radeviva_image_matrix/image_buffer_matrix.hpp"
#include "vizuzaror_base/option_result.hpp"

namespace radeviva_image_matrix {

namespace {

// The four double planes of a canvas share the pixel buffer ceiling: at most 16 Mi elements.
constexpr std::uint64_t kCanvasElementCeiling = kPixelBufferCeiling / (4 * sizeof(double));

// Float to signed 64 bits: saturating at the range, NaN as 0.
std::int64_t saturate_i64(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(v);
}

MatrixGeneric<double> column_point(double x, double y) { return {{x, y, 1.0}, 3, 1}; }

}  // namespace

CrateResult<MatrixGeneric<double>> ImageBufferMatrix::affine_to_target_matrix(
    MatrixGeneric<double> plane, MatrixGeneric<double> matrix) {
    const std::uint64_t src_w = plane.size_column;
    const std::uint64_t src_h = plane.size_row;
    std::int64_t min_x = 65535, min_y = 65535, max_x = -65535, max_y = -65535;
    const double fw = static_cast<double>(src_w);
    const double fh = static_cast<double>(src_h);
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {0.0, fh}, {fw, 0.0}, {fw, fh}}) {
        auto p = matrix.object_multiply(column_point(cx, cy));
        if (!p) return std::unexpected(std::move(p.error()));
        const double px = p->element_vec[0];
        const double py = p->element_vec[1];
        max_x = std::max(max_x, saturate_i64(std::ceil(px)));
        max_y = std::max(max_y, saturate_i64(std::ceil(py)));
        min_x = std::min(min_x, saturate_i64(std::floor(px)));
        min_y = std::min(min_y, saturate_i64(std::floor(py)));
    }
    std::int64_t w = 0, h = 0;
    std::uint64_t elements = 0;
    const bool wide = __builtin_sub_overflow(max_x, min_x, &w) ||
                      __builtin_sub_overflow(max_y, min_y, &h) ||
                      __builtin_mul_overflow(static_cast<std::uint64_t>(w),
                                             static_cast<std::uint64_t>(h), &elements);
    if (!wide && elements == 0) {
        auto empty = MatrixGeneric<double>::from_element_sized(
            {}, static_cast<std::uint64_t>(h), static_cast<std::uint64_t>(w));
        return std::unexpected(std::move(empty.error()));
    }
    if (wide || elements > kCanvasElementCeiling) {
        return std::unexpected(VIZ_ERR(
            "affine canvas too large: min: (" + std::to_string(min_x) + ", " + std::to_string(min_y) +
            "), max: (" + std::to_string(max_x) + ", " + std::to_string(max_y) + ")"));
    }
    const MatrixGeneric<double> translate{
        {1.0, 0.0, static_cast<double>(min_x), 0.0, 1.0, static_cast<double>(min_y), 0.0, 0.0, 1.0}, 3, 3};
    auto translate_inverse = translate.matrix_inverse();
    if (!translate_inverse) return std::unexpected(std::move(translate_inverse.error()));
    auto placed = translate_inverse->object_multiply(matrix);
    if (!placed) return std::unexpected(std::move(placed.error()));
    auto back = placed->matrix_inverse();
    if (!back) return std::unexpected(std::move(back.error()));
    std::uint64_t src_elements = 0;
    if (__builtin_mul_overflow(src_w, src_h, &src_elements) || src_elements != plane.element_vec.size()) {
        return std::unexpected(vizuzaror_base::option_empty_error(
            "Option<&f64>", std::source_location::current()));
    }

    const std::uint64_t out_w = static_cast<std::uint64_t>(w);
    const std::uint64_t out_h = static_cast<std::uint64_t>(h);
    std::vector<double> out(elements, 0.0);
    const double* n = back->element_vec.data();
    const double* src = plane.element_vec.data();
    const double last_x = fw - 1.0;
    const double last_y = fh - 1.0;
    for (std::uint64_t i = 0; i < out_h; ++i) {
        const double fi = static_cast<double>(i);
        double* row = out.data() + i * out_w;
        for (std::uint64_t j = 0; j < out_w; ++j) {
            const double fj = static_cast<double>(j);
            const double sx = n[0] * fj + n[1] * fi + n[2];
            const double sy = n[3] * fj + n[4] * fi + n[5];
            const double fx = std::floor(sx);
            const double fy = std::floor(sy);
            // Fails for NaN as well: only points in [0, W - 1) x [0, H - 1) are sampled.
            if (!(fx >= 0.0 && fy >= 0.0 && fx + 1.0 <= last_x && fy + 1.0 <= last_y)) continue;
            const double ax = sx - fx, ay = sy - fy;
            const double bx = fx + 1.0 - sx, by = fy + 1.0 - sy;
            const double* top = src + static_cast<std::uint64_t>(fy) * src_w + static_cast<std::uint64_t>(fx);
            const double* bottom = top + src_w;
            row[j] = 0.0 + ax * ay * bottom[1] + ax * by * top[1] + bx * ay * bottom[0] +
                     bx * by * top[0];
        }
    }
    return MatrixGeneric<double>{std::move(out), out_h, out_w};
}

CrateResult<ImageBufferMatrix> ImageBufferMatrix::affine_with_matrix(MatrixGeneric<double> matrix) const {
    const std::size_t count = element_vec.size();
    MatrixGeneric<double> planes[4];
    for (int k = 0; k < 4; ++k) {
        planes[k] = {std::vector<double>(count), size_row, size_column};
    }
    for (std::size_t e = 0; e < count; ++e) {
        const std::uint32_t p = element_vec[e];
        planes[0].element_vec[e] = static_cast<double>(p >> 24);
        planes[1].element_vec[e] = static_cast<double>((p >> 16) & 0xFF);
        planes[2].element_vec[e] = static_cast<double>((p >> 8) & 0xFF);
        planes[3].element_vec[e] = static_cast<double>(p & 0xFF);
    }
    for (auto& plane : planes) {
        auto warped = affine_to_target_matrix(std::move(plane), matrix);
        if (!warped) return std::unexpected(std::move(warped.error()));
        plane = std::move(*warped);
    }
    const std::size_t n = std::min({planes[0].element_vec.size(), planes[1].element_vec.size(),
                                    planes[2].element_vec.size(), planes[3].element_vec.size()});
    std::vector<std::uint32_t> pixels(n);
    auto channel = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(std::round(v), 0.0, 255.0));
    };
    for (std::size_t e = 0; e < n; ++e) {
        pixels[e] = (channel(planes[0].element_vec[e]) << 24) | (channel(planes[1].element_vec[e]) << 16) |
                    (channel(planes[2].element_vec[e]) << 8) | channel(planes[3].element_vec[e]);
    }
    auto m = MatrixGeneric<std::uint32_t>::from_element_sized(std::move(pixels), planes[0].size_row,
                                                               planes[0].size_column);
    if (!m) return std::unexpected(std::move(m.error()));
    return ImageBufferMatrix(std::move(*m));
}

}  // namespace radeviva_image_matrix
