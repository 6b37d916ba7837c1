// The template picture of a packed container: free points as single pixels and placed boxes as
// one-pixel outlines on a transparent canvas, coloured along the hue circle.

#include <algorithm>

#include "radeviva_base/matrix_generic_object.hpp"
#include "radeviva_image_matrix/rectangle_packing_struct.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace radeviva_image_matrix {

namespace {

// Hue i x (0.9 / n) at half saturation and half value: the first of a sequence is 0x804040FF
// and the hue never reaches 0.9.
std::uint32_t sequence_color(std::size_t i, std::size_t n) {
    // Callers pass the size of the set they are walking, so n is at least 1 here. Two entries get
    // hues 0 and 0.45, three get 0, 0.3 and 0.6.
    return vizuzaror_base::from_hsv(static_cast<double>(i) * (0.9 / static_cast<double>(n)), 0.5,
                                    0.5);
}

// Sets one pixel and overwrites what was there, so the order of calls decides which colour stays.
CrateResult<void> paint(ImageBufferMatrix& canvas, const PackPoint& point, std::uint32_t color) {
    auto x = point.x();
    if (!x) return std::unexpected(std::move(x.error()));
    auto y = point.y();
    if (!y) return std::unexpected(std::move(y.error()));
    std::uint32_t* pixel = canvas.index_xy_mut(*x, *y);
    // A null pointer means the point lies off the canvas; it becomes an error that carries the
    // point's text.
    if (!pixel) {
        return std::unexpected(
            CrateError::from_str(VIZ_POS_MSG("draw error: " + point.debug_text(true)))
                .str_back(vizuzaror_base::option_empty_text("Option<&mut u32>")));
    }
    *pixel = color;
    return {};
}

}  // namespace

// Works in two passes: the first finds the largest x and y in use, the second paints on a canvas
// of that size. Any point that cannot be read ends the whole picture with its error.
CrateResult<ImageBufferMatrix> ContainerRectangle::template_png() const {
    // Starting at (0, 0) gives a 1 x 1 canvas even when both sets are empty.
    PackPoint extent = pack_point(0, 0);
    const auto widen = [&extent](const PackPoint& p) -> CrateResult<void> {
        auto x = p.x();
        if (!x) return std::unexpected(std::move(x.error()));
        auto y = p.y();
        if (!y) return std::unexpected(std::move(y.error()));
        extent =
            pack_point(std::max(extent.element_vec[0], *x), std::max(extent.element_vec[1], *y));
        return {};
    };
    for (const PointAvailable& free : point_available_set) {
        if (auto done = widen(free.point); !done) return std::unexpected(std::move(done.error()));
    }
    // Only the inclusive bottom right corner is measured, which relies on the origin not lying
    // beyond it.
    for (const RectangleBoxPlaced& placed : rectangle_box_placed_set) {
        if (auto done = widen(placed.right_bottom); !done)
            return std::unexpected(std::move(done.error()));
    }
    // The extent is the last used coordinate, so a size needs one more each way: an extent of (30,
    // 20) gives 31 x 21 pixels.
    auto size = radeviva_base::object_add(extent, pack_point(1, 1));
    if (!size) return std::unexpected(std::move(size.error()));
    auto canvas = ImageBufferMatrix::empty_sized(size->element_vec[0], size->element_vec[1]);
    if (!canvas) return std::unexpected(std::move(canvas.error()));

    std::size_t i = 0;
    // Free points go first, so a box outline painted later covers a point that shares its pixel.
    for (const PointAvailable& free : point_available_set) {
        auto done = paint(*canvas, free.point, sequence_color(i++, point_available_set.size()));
        if (!done) return std::unexpected(std::move(done.error()));
    }
    const auto painter = [&canvas](PackPoint p, std::uint32_t color) {
        return paint(*canvas, p, color);
    };
    // The index restarts so that the boxes get a hue sequence of their own, spread over their own
    // count.
    i = 0;
    for (const RectangleBoxPlaced& placed : rectangle_box_placed_set) {
        auto done =
            placed.draw_with_closure(sequence_color(i++, rectangle_box_placed_set.size()), painter);
        if (!done) return std::unexpected(std::move(done.error()));
    }
    return canvas;
}

}  // namespace radeviva_image_matrix
