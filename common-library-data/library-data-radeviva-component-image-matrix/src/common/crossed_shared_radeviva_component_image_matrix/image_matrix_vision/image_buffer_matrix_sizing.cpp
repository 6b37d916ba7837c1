// Nearest-neighbour scaling and fitting to a target size.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "radeviva_image_matrix/image_buffer_matrix.hpp"
#include "vizuzaror_base/errors/option_result.hpp"

namespace radeviva_image_matrix {

namespace {

// A double as an unsigned index: negative values and NaN give 0, values above the range its
// largest value.
std::uint64_t saturate_index(double v) {
    // The test is negated so that NaN, for which every ordered comparison is false, also returns
    // here; casting it would be undefined.
    if (!(v > 0.0)) return 0;
    // The bound is 2^64 because the largest 64-bit value has no exact double; anything below it
    // casts within range.
    if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

// The source index of every target index along one axis: floor(t / rate).
std::vector<std::uint64_t> source_indexes(std::uint64_t count, double rate) {
    std::vector<std::uint64_t> out(count);
    for (std::uint64_t t = 0; t < count; ++t) {
        // At rate 2 the targets 0, 1, 2, 3 read the sources 0, 0, 1, 1; at rate 0.5 the targets 0,
        // 1 read 0, 2.
        out[t] = saturate_index(std::floor(static_cast<double>(t) / rate));
    }
    return out;
}

// Fixes the new size first, then builds one index table per axis, so the pixel loop needs no
// floating-point work.
CrateResult<ImageBufferMatrix> nearest_resample(const ImageBufferMatrix& src, double rate_x,
                                                double rate_y) {
    // Halves round up, so width 5 at rate 0.5 becomes 3 and reads the columns 0, 2, 4. A negative
    // or NaN rate gives size 0 and so an empty picture.
    const std::uint64_t new_width =
        saturate_index(std::round(static_cast<double>(src.size_column) * rate_x));
    const std::uint64_t new_height =
        saturate_index(std::round(static_cast<double>(src.size_row) * rate_y));
    const auto bytes = rgba_byte_count(new_width, new_height);
    // Must come before the allocation, since a saturated side can be as large as 2^64 - 1.
    if (!bytes || *bytes > kPixelBufferCeiling) {
        return std::unexpected(
            VIZ_ERR("scaled size too large: width: " + std::to_string(new_width) +
                    ", height: " + std::to_string(new_height)));
    }
    ImageBufferMatrix out = ImageBufferMatrix::sized(new_width, new_height);
    // Past this point both tables have entries, which sx.back() relies on, and both rates are
    // above zero, so the divisions are sound.
    if (new_width == 0 || new_height == 0) return out;
    const std::vector<std::uint64_t> sx = source_indexes(new_width, rate_x);
    const std::vector<std::uint64_t> sy = source_indexes(new_height, rate_y);
    std::uint32_t* target = out.element_vec.data();
    for (std::uint64_t y = 0; y < new_height; ++y) {
        const auto row = src.index_height(sy[y]);
        // Rows and columns are visited in the order x then y; the first missing source pixel
        // is the one of the smallest x among the missing rows and columns.
        if (!row || sx.back() >= row->size()) {
            // With a missing row x stays 0; otherwise the loop is sure to stop, because the last
            // entry is known to be out of range.
            std::uint64_t x = 0;
            while (row && sx[x] < row->size()) ++x;
            return std::unexpected(
                CrateError::from_str(VIZ_POS_MSG("src index out: " + std::to_string(sx[x]) + ", " +
                                                 std::to_string(sy[y])))
                    .str_back(vizuzaror_base::option_empty_text("Option<&u32>")));
        }
        // The entries of sx never decrease, so the test on the last one covers the whole row.
        const std::uint32_t* source = row->data();
        for (std::uint64_t x = 0; x < new_width; ++x) target[x] = source[sx[x]];
        target += new_width;
    }
    return out;
}

// Reduces the target to a single rate for both axes, which keeps the proportions. For a 200 by 100
// picture and a 100 by 100 target the rates are 0.5 and 1: outer takes 1 and gives 200 by 100,
// inner takes 0.5 and gives 100 by 50.
CrateResult<ImageBufferMatrix> sizing_towards(const ImageBufferMatrix& src,
                                              const MatrixGeneric<std::uint64_t>& target,
                                              bool outer) {
    const MatrixGeneric<double> target_f =
        target.map_element([](std::uint64_t v) { return static_cast<double>(v); });
    const MatrixGeneric<double> size{
        {static_cast<double>(src.size_column), static_cast<double>(src.size_row)}, 2, 1};
    // A side of 0 counts as 1 to avoid a division by zero.
    auto rates = size.object_operator(
        target_f, [](double side, double wanted) { return wanted / std::max(side, 1.0); });
    if (!rates) return std::unexpected(std::move(rates.error()));
    const double rx = rates->element_vec[0];
    const double ry = rates->element_vec[1];
    return src.sizing_rate(outer ? std::max(rx, ry) : std::min(rx, ry));
}

}  // namespace

// Two different rates change the proportions of the picture.
CrateResult<ImageBufferMatrix> ImageBufferMatrix::scale_rate(double rate_x, double rate_y) const {
    return nearest_resample(*this, rate_x, rate_y);
}

CrateResult<ImageBufferMatrix> ImageBufferMatrix::sizing_rate(double rate) const {
    return nearest_resample(*this, rate, rate);
}

// The result covers the target, up to rounding; what reaches past it is not cut off.
CrateResult<ImageBufferMatrix> ImageBufferMatrix::sizing_outer(
    MatrixGeneric<std::uint64_t> target) const {
    return sizing_towards(*this, target, true);
}

// The result fits within the target, up to rounding, and is not padded to fill it.
CrateResult<ImageBufferMatrix> ImageBufferMatrix::sizing_inner(
    MatrixGeneric<std::uint64_t> target) const {
    return sizing_towards(*this, target, false);
}

}  // namespace radeviva_image_matrix
