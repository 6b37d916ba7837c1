// Points and boxes of the packer and their orders.

#include "radeviva_image_matrix/rectangle_packing_struct.hpp"

#include "radeviva_base/matrix_generic_object.hpp"

namespace radeviva_image_matrix {

namespace {

// A missing coordinate reads as 0, so the orders below need no error path even for a malformed
// point.
std::uint64_t at(const PackPoint& p, std::size_t k) {
    return k < p.element_vec.size() ? p.element_vec[k] : 0;
}

}  // namespace

std::uint64_t squared_norm(const PackPoint& p) { return at(p, 0) * at(p, 0) + at(p, 1) * at(p, 1); }

// Builds the two-element, one-column shape that pack_xy::read takes without the accessors.
PackPoint pack_point(std::uint64_t x, std::uint64_t y) { return PackPoint{{x, y}, 2, 1}; }

// Nearest to the origin first, then smaller x, then smaller y. (0, 5), (3, 4) and (5, 0) all have
// norm 25 and sort in that order.
std::strong_ordering operator<=>(const PointAvailable& a, const PointAvailable& b) {
    if (auto c = squared_norm(a.point) <=> squared_norm(b.point); c != 0) return c;
    if (auto c = at(a.point, 0) <=> at(b.point, 0); c != 0) return c;
    return at(a.point, 1) <=> at(b.point, 1);
}

// Compares squared diagonals, so a 3 x 4 and a 4 x 3 box tie and only ident tells them apart.
std::strong_ordering operator<=>(const RectangleBox& a, const RectangleBox& b) {
    if (auto c = squared_norm(a.size) <=> squared_norm(b.size); c != 0) return c;
    return a.ident <=> b.ident;
}

// The longer side, 30 for a 30 x 20 box; RectangleQuestion sorts its boxes by it.
CrateResult<std::uint64_t> RectangleBox::max_edge_size() const {
    auto w = size.x();
    if (!w) return std::unexpected(std::move(w.error()));
    auto h = size.y();
    if (!h) return std::unexpected(std::move(h.error()));
    return std::max(*w, *h);
}

CrateResult<RectangleBoxPlaced> RectangleBox::origin_with(PackPoint origin) const {
    return RectangleBoxPlaced::from_origin_box(std::move(origin), *this);
}

}  // namespace radeviva_image_matrix
