#pragma once
// The rectangle packer's model: free corner points, boxes, placed boxes and the partly filled
// container, each with the total order that drives the best-first search, and the placement
// step that turns one container and one box into every valid successor with its score.
// Points and sizes are 2 x 1 MatrixGeneric<u64>: element 0 is x or the width, element 1 y or
// the height. A canvas starts at (0, 0) and grows right and down.

#include <compare>
#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "radeviva_base/matrix_generic.hpp"
#include "radeviva_image_matrix/image_buffer_matrix.hpp"

namespace radeviva_image_matrix {

using radeviva_base::MatrixGeneric;
using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using PackPoint = MatrixGeneric<std::uint64_t>;

// x * x + y * y modulo 2^64; a missing element counts as 0.
std::uint64_t squared_norm(const PackPoint& p);

// (x, y) as a 2 x 1 point.
PackPoint pack_point(std::uint64_t x, std::uint64_t y);

// A free corner where the top-left pixel of a further box may go.
struct PointAvailable {
    PackPoint point = pack_point(0, 0);

    friend bool operator==(const PointAvailable& a, const PointAvailable& b) {
        return (a <=> b) == 0;
    }
    // Squared norm (wrapping), then x, then y.
    friend std::strong_ordering operator<=>(const PointAvailable& a, const PointAvailable& b);
};

struct RectangleBoxPlaced;

struct RectangleBox {
    PackPoint size;
    std::uint64_t ident = 0;

    CrateResult<std::uint64_t> max_edge_size() const;
    CrateResult<RectangleBoxPlaced> origin_with(PackPoint origin) const;

    friend bool operator==(const RectangleBox& a, const RectangleBox& b) { return (a <=> b) == 0; }
    // Squared norm of the size, then the ident.
    friend std::strong_ordering operator<=>(const RectangleBox& a, const RectangleBox& b);
};

struct ContainerRectangle;

struct RectangleBoxPlaced {
    static constexpr std::string_view kLogTarget =
        "crate_radeviva_component_image_matrix::common::crossed_shared_radeviva_component_image_"
        "matrix::rectangle_packing_struct::rectangle_box_placed";

    PackPoint origin;        // top-left pixel, inclusive
    PackPoint right_bottom;  // bottom-right pixel, inclusive
    RectangleBox rectangle_box;

    // right_bottom = origin + size - (1, 1). A box with a zero side is refused: its corner
    // would wrap to before its origin.
    static CrateResult<RectangleBoxPlaced> from_origin_box(PackPoint origin, RectangleBox box);
    PackPoint right_bottom_point() const { return right_bottom; }
    // Whether the two boxes share a pixel; boxes that only touch along an edge do not.
    CrateResult<bool> crossed(const RectangleBoxPlaced& other) const;
    CrateResult<bool> contains_point(const PackPoint& p) const;
    // Whether the box holds the pixel left of p, else the one above it (each probe stopping
    // at 0); a failed probe is logged and counts as not contained.
    CrateResult<bool> closed_to_point(const PackPoint& p) const;
    // The corners right of the top edge and below the left edge, and their projections
    // against the container's free points.
    CrateResult<std::set<PointAvailable>> available_point(
        const ContainerRectangle& container) const;
    // Calls draw for every outline pixel: the top and bottom rows, then the left and right
    // columns; corners twice. The first error stops the drawing.
    CrateResult<void> draw_with_closure(
        std::uint32_t value,
        const std::function<CrateResult<void>(PackPoint, std::uint32_t)>& draw) const;

    friend bool operator==(const RectangleBoxPlaced& a, const RectangleBoxPlaced& b) {
        return (a <=> b) == 0;
    }
    // Squared norm of the origin, then the box's ident.
    friend std::strong_ordering operator<=>(const RectangleBoxPlaced& a,
                                            const RectangleBoxPlaced& b);
};

struct ContainerRectangle {
    static constexpr std::string_view kLogTarget =
        "crate_radeviva_component_image_matrix::common::crossed_shared_radeviva_component_image_"
        "matrix::rectangle_packing_struct::container_rectangle";
    static constexpr std::uint64_t kUnset = 18446744073709551615u;

    std::set<PointAvailable> point_available_set{PointAvailable{}};
    std::set<RectangleBoxPlaced> rectangle_box_placed_set;
    std::uint64_t cost_rate = kUnset;  // percent, lower is better
    std::uint64_t max_edge = kUnset;
    std::uint64_t min_edge = kUnset;

    // cost_rate / sqrt(max(box count, 2)), rounded, saturated.
    std::uint64_t grade() const;
    // (width, height) of the area the boxes cover; (1, 1) without boxes.
    CrateResult<PackPoint> edge_size() const;
    CrateResult<std::uint64_t> max_edge_size() const;
    // Keeps the free points that no box contains and that some box is closed to.
    void filtered_available_point_mut();
    // One successor per free point where the box fits, scored; never fails.
    std::vector<ContainerRectangle> insert_rectangle_box(const RectangleBox& box) const;
    // The layout on a transparent canvas just large enough for every free point and box: each
    // free point one pixel, each box a one-pixel outline, both coloured along the hue circle
    // in set order (points first, so an outline covers a point it meets).
    CrateResult<ImageBufferMatrix> template_png() const;

    friend bool operator==(const ContainerRectangle& a, const ContainerRectangle& b) {
        return (a <=> b) == 0;
    }
    friend std::strong_ordering operator<=>(const ContainerRectangle& a,
                                            const ContainerRectangle& b);
};

}  // namespace radeviva_image_matrix
