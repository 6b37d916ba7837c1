// Placed boxes: corners, overlap and containment, new free points and outlines.

#include <functional>

#include "pack_xy.hpp"
#include "radeviva_base/matrix_generic_object.hpp"
#include "radeviva_image_matrix/rectangle_packing_struct.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace radeviva_image_matrix {

namespace {

using pack_xy::read;
using pack_xy::Xy;

// Whether the box of the corners read from origin and right_bottom holds the point q.
CrateResult<bool> contains_xy(const RectangleBoxPlaced& box, const Xy& q) {
    // Both corners are read before either is checked; if both fail, the origin's error is the one
    // returned.
    auto o = read(box.origin), rb = read(box.right_bottom);
    for (auto* r : {&o, &rb}) {
        if (!*r) return std::unexpected(r->error());
    }
    return pack_xy::inside(*o, *rb, q);
}

}  // namespace

// Keeps right_bottom as the last pixel inside the box, origin + size - 1. A 30 x 20 box at (0, 0)
// ends at (29, 19). The overlap, containment and drawing code all count on this inclusive corner.
CrateResult<RectangleBoxPlaced> RectangleBoxPlaced::from_origin_box(PackPoint origin,
                                                                    RectangleBox box) {
    auto sum = radeviva_base::object_add(origin, box.size);
    if (!sum) return std::unexpected(std::move(sum.error()));
    auto size = read(box.size);
    if (!size) return std::unexpected(std::move(size.error()));
    // A zero side has no last pixel: at origin 0 the subtraction below would be 0 - 1, which wraps
    // in uint64_t to the largest value.
    if (size->x == 0 || size->y == 0) {
        return std::unexpected(VIZ_ERR("box side zero: width: " + std::to_string(size->x) +
                                       ", height: " + std::to_string(size->y) +
                                       ", ident: " + std::to_string(box.ident)));
    }
    auto corner = sum->object_operator(pack_point(1, 1), std::minus<std::uint64_t>{});
    if (!corner) return std::unexpected(std::move(corner.error()));
    return RectangleBoxPlaced{std::move(origin), std::move(*corner), std::move(box)};
}

// Two boxes overlap unless one ends before the other begins on some axis. Since corners are
// inclusive, a box ending at x = 29 does not cross one starting at x = 30, but does cross one
// starting at x = 29 if their rows meet.
CrateResult<bool> RectangleBoxPlaced::crossed(const RectangleBoxPlaced& other) const {
    auto a0 = read(origin), a1 = read(right_bottom), b0 = read(other.origin),
         b1 = read(other.right_bottom);
    for (auto* r : {&a0, &a1, &b0, &b1}) {
        if (!*r) return std::unexpected(r->error());
    }
    return !(a1->x < b0->x || a1->y < b0->y || b1->x < a0->x || b1->y < a0->y);
}

CrateResult<bool> RectangleBoxPlaced::contains_point(const PackPoint& p) const {
    auto q = read(p);
    if (!q) return std::unexpected(std::move(q.error()));
    return contains_xy(*this, *q);
}

// True when the pixel left of p or the one above it belongs to this box. For a box from (0, 0) to
// (29, 19), the point (30, 0) is close through (29, 0), while (30, 20) is not, as (29, 20) and
// (30, 19) both lie outside. At coordinate 0 the probe stays on p itself.
CrateResult<bool> RectangleBoxPlaced::closed_to_point(const PackPoint& p) const {
    auto q = read(p);
    if (!q) return std::unexpected(std::move(q.error()));
    for (const Xy& probe : {pack_xy::left_probe(*q), pack_xy::up_probe(*q)}) {
        auto inside = contains_xy(*this, probe);
        // A box corner that cannot be read is logged and counts as no contact, unlike an
        // unreadable p, which is returned as an error above.
        if (!inside) {
            VIZ_LOG_AT(::vizuzaror_base::LogLevel::Error, kLogTarget, "{}",
                       inside.error().detailed());
            continue;
        }
        if (*inside) return true;
    }
    return false;
}

// Collects candidate free points for a container this box joins: the pixel just right of its top
// edge, the one just below its left edge, and their projections against the container's existing
// free points. Nothing here tests whether a candidate is covered by a box, so that is left to the
// caller.
CrateResult<std::set<PointAvailable>> RectangleBoxPlaced::available_point(
    const ContainerRectangle& container) const {
    auto size = read(rectangle_box.size);
    if (!size) return std::unexpected(std::move(size.error()));
    auto a = radeviva_base::object_add(origin, pack_point(size->x, 0));
    if (!a) return std::unexpected(std::move(a.error()));
    auto b = radeviva_base::object_add(origin, pack_point(0, size->y));
    if (!b) return std::unexpected(std::move(b.error()));
    std::set<PointAvailable> out{PointAvailable{*a}, PointAvailable{*b}};
    // Adds the corners where lines through p and q meet, but only where p has the smaller
    // coordinate. With p = (30, 0) and q = (40, 10), 30 < 40 adds (30, 10) and 0 < 10 adds (40,
    // 0).
    auto project = [&](const PackPoint& p, const PackPoint& q) -> CrateResult<void> {
        auto pp = read(p), qq = read(q);
        if (!pp) return std::unexpected(std::move(pp.error()));
        if (!qq) return std::unexpected(std::move(qq.error()));
        if (pp->x < qq->x) out.insert(PointAvailable{pack_point(pp->x, qq->y)});
        if (pp->y < qq->y) out.insert(PointAvailable{pack_point(qq->x, pp->y)});
        return {};
    };
    for (const PointAvailable& free : container.point_available_set) {
        using Pair = std::pair<const PackPoint*, const PackPoint*>;
        // Each pair is tried in both orders because project only acts where its first point is the
        // smaller one. Repeated results collapse in the set.
        for (const Pair& pq : {Pair{&*a, &free.point}, Pair{&*b, &free.point},
                               Pair{&free.point, &*a}, Pair{&free.point, &*b}}) {
            if (auto done = project(*pq.first, *pq.second); !done)
                return std::unexpected(std::move(done.error()));
        }
    }
    return out;
}

// Walks the top and bottom rows, then the left and right columns. Corners are drawn twice, and so
// is every pixel of a box one pixel wide or high, so draw must accept repeats. The first error
// from draw ends the walk.
CrateResult<void> RectangleBoxPlaced::draw_with_closure(
    std::uint32_t value,
    const std::function<CrateResult<void>(PackPoint, std::uint32_t)>& draw) const {
    auto o = read(origin), rb = read(right_bottom);
    if (!o) return std::unexpected(std::move(o.error()));
    if (!rb) return std::unexpected(std::move(rb.error()));
    for (std::uint64_t x = o->x; x <= rb->x; ++x) {
        for (const std::uint64_t y : {o->y, rb->y}) {
            if (auto done = draw(pack_point(x, y), value); !done) return done;
        }
        // Leaving before ++x matters when the edge is the largest uint64_t: x would wrap to 0 and
        // x <= rb->x would hold forever.
        if (x == rb->x) break;
    }
    for (std::uint64_t y = o->y; y <= rb->y; ++y) {
        for (const std::uint64_t x : {o->x, rb->x}) {
            if (auto done = draw(pack_point(x, y), value); !done) return done;
        }
        if (y == rb->y) break;
    }
    return {};
}

// Boxes sort by how far their origin lies from (0, 0), then by ident. Origins (3, 4) and (0, 5)
// tie at 25, so a std::set keeps both only if their idents differ.
std::strong_ordering operator<=>(const RectangleBoxPlaced& a, const RectangleBoxPlaced& b) {
    if (auto c = squared_norm(a.origin) <=> squared_norm(b.origin); c != 0) return c;
    return a.rectangle_box.ident <=> b.rectangle_box.ident;
}

}  // namespace radeviva_image_matrix
