#pragma once
// Plain coordinates of the packer's points and the containment tests on them. The placement
// step runs these millions of times, so a well-formed 2 x 1 point is read without the
// accessors; anything else goes through them and their errors.

#include <cstdint>

#include "radeviva_image_matrix/rectangle_packing_struct.hpp"

namespace radeviva_image_matrix::pack_xy {

struct Xy {
    std::uint64_t x, y;
};

inline CrateResult<Xy> read(const PackPoint& p) {
    if (p.size_column == 1 && p.element_vec.size() >= 2)
        return Xy{p.element_vec[0], p.element_vec[1]};
    auto x = p.x();
    if (!x) return std::unexpected(std::move(x.error()));
    auto y = p.y();
    if (!y) return std::unexpected(std::move(y.error()));
    return Xy{*x, *y};
}

// Whether the box from o to rb (both inclusive) holds q.
inline bool inside(const Xy& o, const Xy& rb, const Xy& q) {
    return !(q.x < o.x || q.y < o.y || rb.x < q.x) && q.y <= rb.y;
}

// The probes of closed_to_point: the pixel left of q, then the one above it, each stopping at 0.
inline Xy left_probe(const Xy& q) { return {q.x == 0 ? 0 : q.x - 1, q.y}; }
inline Xy up_probe(const Xy& q) { return {q.x, q.y == 0 ? 0 : q.y - 1}; }

}  // namespace radeviva_image_matrix::pack_xy
