// The partly packed canvas: its covered size, free-point filtering, the placement step with
// its score, and the order of the search.

#include <algorithm>
#include <cmath>
#include <limits>

#include "pack_xy.hpp"
#include "radeviva_base/matrix_generic_object.hpp"
#include "radeviva_image_matrix/rectangle_packing_struct.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"

namespace radeviva_image_matrix {

namespace {

// Grows a packing one box at a time and scores each outcome. insert_rectangle_box tries a box at
// every free point and returns a scored copy for each place that works, leaving the container
// itself unchanged. The free points are filtered around each insertion, so that they stay in step
// with the boxes. The comparison operator then ranks containers by grade first, lower being
// better. A candidate that cannot be built or measured is dropped, so the caller receives fewer
// successors and not an error.
std::uint64_t saturate_u64(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

void log_error(const CrateError& e) {
    VIZ_LOG_AT(::vizuzaror_base::LogLevel::Error, ContainerRectangle::kLogTarget, "{}",
               e.detailed());
}

template <class T>
std::strong_ordering sequence_order(const std::set<T>& a, const std::set<T>& b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
}

// A free point stays when no box contains it and some box is closed to it (holds the pixel
// left of it or above it).
bool kept_point(const std::vector<std::pair<pack_xy::Xy, pack_xy::Xy>>& corners,
                const pack_xy::Xy& q) {
    bool closed = false;
    for (const auto& [o, rb] : corners) {
        if (pack_xy::inside(o, rb, q)) return false;
        // One closing box is enough, so the probes stop after the first hit, but the loop goes on
        // because a later box may still contain the point. A box covering (0, 0) to (9, 9) closes
        // (10, 0), whose left neighbour it holds.
        if (!closed)
            closed = pack_xy::inside(o, rb, pack_xy::left_probe(q)) ||
                     pack_xy::inside(o, rb, pack_xy::up_probe(q));
    }
    return closed;
}

// The same through the boxes' own tests, logging every read that fails.
bool kept_point_logged(const ContainerRectangle& container, const PackPoint& point) {
    bool contained = false, closed = false;
    for (const RectangleBoxPlaced& placed : container.rectangle_box_placed_set) {
        auto inside = placed.contains_point(point);
        // A test that fails counts as not containing the point, and below as not closed to it.
        if (!inside) log_error(inside.error());
        if (inside && *inside) {
            contained = true;
            break;
        }
        if (!closed) {
            auto near = placed.closed_to_point(point);
            if (!near) log_error(near.error());
            closed = near && *near;
        }
    }
    return !contained && closed;
}

}  // namespace

// Divides the cost by the root of the box count, so at equal cost the fuller container ranks
// better: a cost_rate of 120 gives 85 with two boxes and 60 with four. Counting at least 2 gives a
// single box no worse divisor than a pair.
std::uint64_t ContainerRectangle::grade() const {
    const double count =
        static_cast<double>(std::max<std::size_t>(rectangle_box_placed_set.size(), 2));
    return saturate_u64(std::round(static_cast<double>(cost_rate) / std::sqrt(count)));
}

// Measures from (0, 0) to the farthest right and bottom pixel. right_bottom is the last pixel
// inside a box, hence the added 1: a corner at (9, 9) means 10 by 10. A container without boxes
// measures 1 by 1.
CrateResult<PackPoint> ContainerRectangle::edge_size() const {
    std::uint64_t x = 0, y = 0;
    for (const RectangleBoxPlaced& placed : rectangle_box_placed_set) {
        auto rx = placed.right_bottom.x();
        if (!rx) return std::unexpected(std::move(rx.error()));
        auto ry = placed.right_bottom.y();
        if (!ry) return std::unexpected(std::move(ry.error()));
        x = std::max(x, *rx);
        y = std::max(y, *ry);
    }
    return radeviva_base::object_add(pack_point(x, y), pack_point(1, 1));
}

// Reading both elements directly relies on edge_size returning a two-element point on success.
CrateResult<std::uint64_t> ContainerRectangle::max_edge_size() const {
    auto size = edge_size();
    if (!size) return std::unexpected(std::move(size.error()));
    return std::max(size->element_vec[0], size->element_vec[1]);
}

void ContainerRectangle::filtered_available_point_mut() {
    // Without boxes no point can be closed, so filtering would remove every starting point and
    // nothing could ever be placed.
    if (rectangle_box_placed_set.empty()) return;
    // The corners of every box read once; a malformed box or point takes the per-box tests,
    // which log what they cannot read.
    std::vector<std::pair<pack_xy::Xy, pack_xy::Xy>> corners;
    corners.reserve(rectangle_box_placed_set.size());
    for (const RectangleBoxPlaced& placed : rectangle_box_placed_set) {
        auto o = pack_xy::read(placed.origin), rb = pack_xy::read(placed.right_bottom);
        if (!o || !rb) break;
        corners.emplace_back(*o, *rb);
    }
    // A break above leaves corners shorter than the set, which sends every point through the
    // logged tests.
    const bool boxes_read = corners.size() == rectangle_box_placed_set.size();
    std::set<PointAvailable> kept;
    for (const PointAvailable& free : point_available_set) {
        auto q = pack_xy::read(free.point);
        const bool keep =
            boxes_read && q ? kept_point(corners, *q) : kept_point_logged(*this, free.point);
        if (keep) kept.insert(free);
    }
    point_available_set = std::move(kept);
}

// Yields at most one successor per free point; an empty result means the box found no usable
// place.
std::vector<ContainerRectangle> ContainerRectangle::insert_rectangle_box(
    const RectangleBox& box) const {
    std::vector<ContainerRectangle> out;
    for (const PointAvailable& free : point_available_set) {
        auto placed = RectangleBoxPlaced::from_origin_box(free.point, box);
        if (!placed) {
            log_error(placed.error());
            continue;
        }
        bool crosses = false;
        for (const RectangleBoxPlaced& other : rectangle_box_placed_set) {
            auto crossed = placed->crossed(other);
            if (!crossed) log_error(crossed.error());
            // A crossing test that fails is logged and counts as no crossing.
            if (crossed && *crossed) {
                crosses = true;
                break;
            }
        }
        if (crosses) continue;
        // Each place starts from its own copy, so the candidates do not affect one another.
        ContainerRectangle successor = *this;
        successor.rectangle_box_placed_set.insert(*placed);
        // Drops the points the new box now covers before available_point looks at the successor.
        successor.filtered_available_point_mut();
        auto points = placed->available_point(successor);
        if (!points) continue;
        successor.point_available_set.insert(points->begin(), points->end());
        // The second pass puts the newly added points through the same test, now against all
        // boxes.
        successor.filtered_available_point_mut();
        auto size = successor.edge_size();
        if (!size) continue;
        const std::uint64_t long_edge = std::max(size->element_vec[0], size->element_vec[1]);
        const std::uint64_t short_edge = std::min(size->element_vec[0], size->element_vec[1]);
        // The product sqrt(short) * long^1.5 equals the area for a square and exceeds it for
        // longer shapes: 50 by 50 gives 2500, while 100 by 25, with the same area, gives 5 * 1000
        // = 5000.
        const double root = std::sqrt(static_cast<double>(short_edge));
        const double power = std::pow(static_cast<double>(long_edge), 1.5);
        const std::uint64_t n = saturate_u64(std::ceil(root * power));
        std::uint64_t area = 0;
        for (const RectangleBoxPlaced& p : successor.rectangle_box_placed_set) {
            const auto& s = p.rectangle_box.size.element_vec;
            area += (s.size() > 0 ? s[0] : 0) * (s.size() > 1 ? s[1] : 0);
        }
        // Boxes without any area would otherwise cause a division by zero.
        if (area == 0) area = 1;
        // The cost is a percentage of the area the boxes take up: a completely filled square
        // scores 100, a completely filled 100 by 25 canvas 200. Gaps raise it further.
        successor.cost_rate =
            saturate_u64(std::round(static_cast<double>(n) / static_cast<double>(area) * 100.0));
        successor.max_edge = long_edge;
        successor.min_edge = short_edge;
        out.push_back(std::move(successor));
    }
    return out;
}

// Goes from the score to the full contents, so two containers compare as equal only if their boxes
// and free points do as well; a sorted set therefore does not merge different packings that happen
// to score the same.
std::strong_ordering operator<=>(const ContainerRectangle& a, const ContainerRectangle& b) {
    if (auto c = a.grade() <=> b.grade(); c != 0) return c;
    // The grade is rounded, so different costs can share one: with two boxes, 100 and 101 both
    // give 71.
    if (auto c = a.cost_rate <=> b.cost_rate; c != 0) return c;
    if (auto c = a.max_edge <=> b.max_edge; c != 0) return c;
    if (auto c = a.min_edge <=> b.min_edge; c != 0) return c;
    // The operands are swapped on purpose: the container with more boxes comes first.
    if (auto c = b.rectangle_box_placed_set.size() <=> a.rectangle_box_placed_set.size(); c != 0)
        return c;
    if (auto c = a.point_available_set.size() <=> b.point_available_set.size(); c != 0) return c;
    if (auto c = sequence_order(a.rectangle_box_placed_set, b.rectangle_box_placed_set); c != 0)
        return c;
    return sequence_order(a.point_available_set, b.point_available_set);
}

}  // namespace radeviva_image_matrix
