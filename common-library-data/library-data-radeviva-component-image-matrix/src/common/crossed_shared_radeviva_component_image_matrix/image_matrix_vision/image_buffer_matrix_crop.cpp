// Copying an axis-aligned rectangle that lies inside the picture.

#include <algorithm>
#include <string>

#include "radeviva_image_matrix/image_buffer_matrix.hpp"
#include "vizuzaror_base/errors/option_result.hpp"

namespace radeviva_image_matrix {

// Copies a rectangle of pixels out of the picture into a new one, reading origin and crop_size as
// (x, y) pairs. Both axes are checked before the result is allocated, and a rectangle that sticks
// out is refused with a size error instead of being clipped. The rows are then copied one by one,
// and the source picture stays unchanged.
CrateResult<ImageBufferMatrix> ImageBufferMatrix::crop_image(
    MatrixGeneric<std::uint64_t> origin, MatrixGeneric<std::uint64_t> crop_size) const {
    const auto crop_x = crop_size.x();
    if (!crop_x) return std::unexpected(crop_x.error());
    const auto origin_x = origin.x();
    if (!origin_x) return std::unexpected(origin_x.error());
    std::uint64_t end_x = 0;
    // An end past 2^64 lies outside every picture, like any other end past the width.
    if (__builtin_add_overflow(*origin_x, *crop_x, &end_x) || end_x > size_column) {
        return std::unexpected(VIZ_ERR("size error: crop_x: " + std::to_string(*crop_x) +
                                       ", origin_x: " + std::to_string(*origin_x) +
                                       ", width: " + std::to_string(size_column)));
    }
    const auto crop_y = crop_size.y();
    if (!crop_y) return std::unexpected(crop_y.error());
    const auto origin_y = origin.y();
    if (!origin_y) return std::unexpected(origin_y.error());
    std::uint64_t end_y = 0;
    // The end is exclusive, so end_y may equal size_row: in a picture 10 rows high, origin 6 with
    // crop 4 ends at 10 and passes, while crop 5 ends at 11 and fails.
    if (__builtin_add_overflow(*origin_y, *crop_y, &end_y) || end_y > size_row) {
        return std::unexpected(VIZ_ERR("size error: crop_y: " + std::to_string(*crop_y) +
                                       ", origin_y: " + std::to_string(*origin_y) +
                                       ", height: " + std::to_string(size_row)));
    }
    ImageBufferMatrix out = sized(*crop_x, *crop_y);
    // A crop with a zero side that lies within bounds succeeds with an empty picture.
    if (*crop_x == 0 || *crop_y == 0) return out;
    for (std::uint64_t y = 0; y < *crop_y; ++y) {
        const auto row = index_height(*origin_y + y);
        if (!row) {
            return std::unexpected(
                CrateError::from_str(VIZ_POS_MSG("src index out: " + std::to_string(*origin_x) +
                                                 ", " + std::to_string(*origin_y + y)))
                    .str_back(vizuzaror_base::option_empty_text("Option<&u32>")));
        }
        // The result is packed with a stride of crop_x: for crop_x = 3, row 2 starts at element 6.
        std::copy_n(row->data() + *origin_x, *crop_x, out.element_vec.data() + y * *crop_x);
    }
    return out;
}

}  // namespace radeviva_image_matrix
