// The affine warp: each RGBA channel as a plane of doubles, mapped back through the inverse
// matrix and sampled bilinearly onto the bounding canvas of the transformed picture.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "radeviva_image_matrix/image_buffer_matrix.hpp"
#include "vizuzaror_base/errors/option_result.hpp"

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

// The canvas of a warp and the matrix N that maps each canvas element back to its source
// point; the same for every channel plane of one picture.
struct AffinePlan {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    double n[6] = {};
};

CrateResult<AffinePlan> plan_affine(std::uint64_t src_w, std::uint64_t src_h,
                                    const MatrixGeneric<double>& matrix) {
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
        auto empty = MatrixGeneric<double>::from_element_sized({}, static_cast<std::uint64_t>(h),
                                                               static_cast<std::uint64_t>(w));
        return std::unexpected(std::move(empty.error()));
    }
    if (wide || elements > kCanvasElementCeiling) {
        return std::unexpected(VIZ_ERR("affine canvas too large: min: (" + std::to_string(min_x) +
                                       ", " + std::to_string(min_y) + "), max: (" +
                                       std::to_string(max_x) + ", " + std::to_string(max_y) + ")"));
    }
    const MatrixGeneric<double> translate{
        {1.0, 0.0, static_cast<double>(min_x), 0.0, 1.0, static_cast<double>(min_y), 0.0, 0.0, 1.0},
        3,
        3};
    auto translate_inverse = translate.matrix_inverse();
    if (!translate_inverse) return std::unexpected(std::move(translate_inverse.error()));
    auto placed = translate_inverse->object_multiply(matrix);
    if (!placed) return std::unexpected(std::move(placed.error()));
    auto back = placed->matrix_inverse();
    if (!back) return std::unexpected(std::move(back.error()));
    AffinePlan plan{static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), {}};
    std::copy_n(back->element_vec.begin(), 6, plan.n);
    return plan;
}

// Calls sample(out index, source index of the top-left neighbour, ax, ay, bx, by) for every
// canvas element whose source point lies in [0, W - 1) x [0, H - 1), row by row; the weights
// are a = s - floor(s) and b = floor(s) + 1 - s.
template <class Sample>
void for_each_sample(const AffinePlan& plan, std::uint64_t src_w, std::uint64_t src_h,
                     Sample sample) {
    const double* n = plan.n;
    const double last_x = static_cast<double>(src_w) - 1.0;
    const double last_y = static_cast<double>(src_h) - 1.0;
    for (std::uint64_t i = 0; i < plan.height; ++i) {
        const double fi = static_cast<double>(i);
        const std::uint64_t row = i * plan.width;
        for (std::uint64_t j = 0; j < plan.width; ++j) {
            const double fj = static_cast<double>(j);
            const double sx = n[0] * fj + n[1] * fi + n[2];
            const double sy = n[3] * fj + n[4] * fi + n[5];
            const double fx = std::floor(sx);
            const double fy = std::floor(sy);
            // Fails for NaN as well.
            if (!(fx >= 0.0 && fy >= 0.0 && fx + 1.0 <= last_x && fy + 1.0 <= last_y)) continue;
            sample(row + j, static_cast<std::uint64_t>(fy) * src_w + static_cast<std::uint64_t>(fx),
                   sx - fx, sy - fy, fx + 1.0 - sx, fy + 1.0 - sy);
        }
    }
}

// The bilinear sum of the four neighbours, in this order from 0.0.
inline double bilinear(double ax, double ay, double bx, double by, double p00, double p10,
                       double p01, double p11) {
    return 0.0 + ax * ay * p11 + ax * by * p10 + bx * ay * p01 + bx * by * p00;
}

bool storage_matches(std::uint64_t w, std::uint64_t h, std::size_t count) {
    std::uint64_t product = 0;
    return !__builtin_mul_overflow(w, h, &product) && product == count;
}

}  // namespace

CrateResult<MatrixGeneric<double>> ImageBufferMatrix::affine_to_target_matrix(
    MatrixGeneric<double> plane, MatrixGeneric<double> matrix) {
    const std::uint64_t src_w = plane.size_column;
    auto plan = plan_affine(src_w, plane.size_row, matrix);
    if (!plan) return std::unexpected(std::move(plan.error()));
    if (!storage_matches(src_w, plane.size_row, plane.element_vec.size())) {
        return std::unexpected(
            vizuzaror_base::option_empty_error("Option<&f64>", std::source_location::current()));
    }
    std::vector<double> out(plan->width * plan->height, 0.0);
    const double* src = plane.element_vec.data();
    for_each_sample(
        *plan, src_w, plane.size_row,
        [&](std::uint64_t at, std::uint64_t from, double ax, double ay, double bx, double by) {
            const double* top = src + from;
            const double* bottom = top + src_w;
            out[at] = bilinear(ax, ay, bx, by, top[0], top[1], bottom[0], bottom[1]);
        });
    return MatrixGeneric<double>{std::move(out), plan->height, plan->width};
}

// Equal, element for element, to warping the red, green, blue and alpha planes one after the
// other with affine_to_target_matrix and rounding each value half away from zero into
// [0, 255]: every plane has the same canvas and the same source points, so the four channels
// are sampled in one pass over the canvas.
CrateResult<ImageBufferMatrix> ImageBufferMatrix::affine_with_matrix(
    MatrixGeneric<double> matrix) const {
    auto plan = plan_affine(size_column, size_row, matrix);
    if (!plan) return std::unexpected(std::move(plan.error()));
    if (!storage_matches(size_column, size_row, element_vec.size())) {
        return std::unexpected(
            vizuzaror_base::option_empty_error("Option<&f64>", std::source_location::current()));
    }
    std::vector<std::uint32_t> pixels(plan->width * plan->height, 0);
    const std::uint32_t* src = element_vec.data();
    const std::uint64_t src_w = size_column;
    for_each_sample(
        *plan, src_w, size_row,
        [&](std::uint64_t at, std::uint64_t from, double ax, double ay, double bx, double by) {
            const std::uint32_t* top = src + from;
            const std::uint32_t* bottom = top + src_w;
            std::uint32_t out = 0;
            for (const int shift : {24, 16, 8, 0}) {
                const auto c = [shift](std::uint32_t p) {
                    return static_cast<double>((p >> shift) & 0xFF);
                };
                const double v =
                    bilinear(ax, ay, bx, by, c(top[0]), c(top[1]), c(bottom[0]), c(bottom[1]));
                out |= static_cast<std::uint32_t>(std::clamp(std::round(v), 0.0, 255.0)) << shift;
            }
            pixels[at] = out;
        });
    auto m = MatrixGeneric<std::uint32_t>::from_element_sized(std::move(pixels), plan->height,
                                                              plan->width);
    if (!m) return std::unexpected(std::move(m.error()));
    return ImageBufferMatrix(std::move(*m));
}

}  // namespace radeviva_image_matrix
