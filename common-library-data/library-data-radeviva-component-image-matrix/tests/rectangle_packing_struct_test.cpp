// The packer's model: the worked scores, corner geometry, filtering, outline drawing and
// the orders that make a set keep one of equal elements.

#include "radeviva_image_matrix/rectangle_packing_struct.hpp"

#include <gtest/gtest.h>

namespace {

using namespace radeviva_image_matrix;

// The identifier matters wherever placed boxes meet in a set: two with the same one count as
// equal, so tests that place several boxes give them different identifiers.
RectangleBox box(std::uint64_t w, std::uint64_t h, std::uint64_t ident = 0) {
    return {pack_point(w, h), ident};
}

std::set<PointAvailable> points(std::initializer_list<std::pair<std::uint64_t, std::uint64_t>> xy) {
    std::set<PointAvailable> out;
    for (const auto& [x, y] : xy) out.insert(PointAvailable{pack_point(x, y)});
    return out;
}

TEST(RectanglePacking, DefaultContainerAndFirstBox) {
    // An empty container offers (0, 0) as its only free point and carries the largest 64-bit cost,
    // so no computed cost can rank behind it.
    const ContainerRectangle empty;
    EXPECT_EQ(empty.point_available_set, points({{0, 0}}));
    EXPECT_TRUE(empty.rectangle_box_placed_set.empty());
    EXPECT_EQ(*empty.edge_size(), pack_point(1, 1));
    EXPECT_EQ(empty.cost_rate, 18446744073709551615u);

    // A cost of 0 marks a case whose cost is not compared; the geometry of the 7 x 2 box is still
    // checked.
    const struct {
        std::uint64_t w, h, cost;
    } cases[] = {{4, 4, 100}, {3, 5, 133}, {2, 8, 206}, {7, 2, 0}};
    for (const auto& c : cases) {
        // One free point gives one candidate. The corner is inclusive, so a 4 x 4 box ends at (3,
        // 3), while the new free points (4, 0) and (0, 4) lie just outside it.
        const auto next = empty.insert_rectangle_box(box(c.w, c.h));
        ASSERT_EQ(next.size(), 1u);
        const ContainerRectangle& one = next[0];
        ASSERT_EQ(one.rectangle_box_placed_set.size(), 1u);
        const RectangleBoxPlaced& placed = *one.rectangle_box_placed_set.begin();
        EXPECT_EQ(placed.origin, pack_point(0, 0));
        EXPECT_EQ(placed.right_bottom, pack_point(c.w - 1, c.h - 1));
        EXPECT_EQ(one.point_available_set, points({{c.w, 0}, {0, c.h}}));
        if (c.cost) {
            EXPECT_EQ(one.cost_rate, c.cost) << c.w << "x" << c.h;
        }
        EXPECT_EQ(one.max_edge, std::max(c.w, c.h));
        EXPECT_EQ(one.min_edge, std::min(c.w, c.h));
    }
    ContainerRectangle graded = empty.insert_rectangle_box(box(4, 4))[0];
    EXPECT_EQ(graded.grade(), 71u);
}

TEST(RectanglePacking, SecondBoxCandidatesInSearchOrder) {
    const ContainerRectangle first = ContainerRectangle{}.insert_rectangle_box(box(4, 4, 1))[0];
    // The first box leaves (4, 0) and (0, 4) free, so there are two candidates, 8 x 4 and 4 x 8.
    // Sorting puts the wide one first, and the checks below rely on that order.
    auto two = first.insert_rectangle_box(box(4, 4, 0));
    ASSERT_EQ(two.size(), 2u);
    std::sort(two.begin(), two.end());
    // The box placed second has identifier 0. Its position in the set is looked up instead of
    // assumed, since set order need not follow placing order.
    const RectangleBoxPlaced& second =
        *std::next(two[0].rectangle_box_placed_set.begin(),
                   two[0].rectangle_box_placed_set.begin()->rectangle_box.ident == 0 ? 0 : 1);
    EXPECT_EQ(second.origin, pack_point(4, 0));
    EXPECT_EQ(*two[0].edge_size(), pack_point(8, 4));
    EXPECT_EQ(two[0].cost_rate, 144u);
    // The point (4, 0) is used up and replaced by (8, 0) and (4, 4), the points right of and below
    // the second box; (0, 4) remains from the first.
    EXPECT_EQ(two[0].point_available_set, points({{0, 4}, {4, 4}, {8, 0}}));

    auto small = ContainerRectangle{}.insert_rectangle_box(box(4, 4, 0))[0].insert_rectangle_box(
        box(2, 2, 1));
    std::sort(small.begin(), small.end());
    ASSERT_FALSE(small.empty());
    EXPECT_EQ(*small[0].edge_size(), pack_point(6, 4));
    EXPECT_EQ(small[0].cost_rate, 150u);
}

TEST(RectanglePacking, CornersCrossingAndFiltering) {
    // The box covers 0 to 2 on both axes. A neighbour starting at x = 3 only touches it, while one
    // starting at (2, 1) shares a pixel and counts as crossing.
    auto a = RectangleBoxPlaced::from_origin_box(pack_point(0, 0), box(3, 3, 1));
    auto touching = RectangleBoxPlaced::from_origin_box(pack_point(3, 0), box(2, 2, 2));
    auto sharing = RectangleBoxPlaced::from_origin_box(pack_point(2, 1), box(2, 2, 3));
    ASSERT_TRUE(a && touching && sharing);
    EXPECT_FALSE(*a->crossed(*touching));
    EXPECT_TRUE(*a->crossed(*sharing));
    EXPECT_TRUE(*a->contains_point(pack_point(2, 2)));
    EXPECT_FALSE(*a->contains_point(pack_point(3, 2)));

    // A free point at x = 0 stays only with a box directly above it.
    ContainerRectangle c;
    c.rectangle_box_placed_set.insert(
        *RectangleBoxPlaced::from_origin_box(pack_point(0, 0), box(2, 2)));
    // The box covers (0, 0) to (1, 1). It lies directly above (0, 2) and directly left of (2, 0),
    // so both stay; (0, 5) has a gap above it and (1, 1) is inside the box.
    c.point_available_set = points({{0, 2}, {0, 5}, {2, 0}, {1, 1}});
    c.filtered_available_point_mut();
    EXPECT_EQ(c.point_available_set, points({{0, 2}, {2, 0}}));

    // A box with a zero side is refused instead of getting a wrapped corner.
    for (const RectangleBox& flat : {box(0, 3), box(3, 0)}) {
        auto refused = RectangleBoxPlaced::from_origin_box(pack_point(1, 1), flat);
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().elements()[0]->debug_text(false).find("box side zero"),
                  std::string::npos);
        // Inserting does not pass the refusal on: the caller gets an empty candidate list, so a
        // flat box looks the same as one that fits nowhere.
        EXPECT_TRUE(ContainerRectangle{}.insert_rectangle_box(flat).empty());
    }
    auto malformed = RectangleBoxPlaced::from_origin_box(PackPoint{{1, 2, 3}, 3, 1}, box(2, 2));
    ASSERT_FALSE(malformed);
    EXPECT_NE(malformed.error().elements()[0]->debug_text(false).find("size_row different: 3, 2"),
              std::string::npos);
}

TEST(RectanglePacking, OutlineAndOrders) {
    auto placed = RectangleBoxPlaced::from_origin_box(pack_point(5, 7), box(3, 2));
    ASSERT_TRUE(placed);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    ASSERT_TRUE(
        placed->draw_with_closure(9, [&](PackPoint p, std::uint32_t v) -> CrateResult<void> {
            EXPECT_EQ(v, 9u);
            calls.emplace_back(p.element_vec[0], p.element_vec[1]);
            return {};
        }));
    // The outline first walks the columns, giving the top and bottom pixel of each, then the rows,
    // giving the left and right one. Corners are therefore reported twice: 3 * 2 + 2 * 2 = 10
    // calls.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{
        {5, 7}, {5, 8}, {6, 7}, {6, 8}, {7, 7}, {7, 8}, {5, 7}, {7, 7}, {5, 8}, {7, 8}};
    EXPECT_EQ(calls, expected);
    int seen = 0;
    // An error from the callback ends the drawing at once and is returned, so the count stays at 3
    // instead of reaching 10.
    auto stopped = placed->draw_with_closure(0, [&](PackPoint, std::uint32_t) -> CrateResult<void> {
        if (++seen == 3) return std::unexpected(CrateError::from_str("stop"));
        return {};
    });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(seen, 3);

    // Origin and size differ but the identifier is the same, and that alone makes the boxes equal.
    // A set keeps the first one inserted and drops the other.
    auto a = RectangleBoxPlaced::from_origin_box(pack_point(3, 4), box(1, 1, 6));
    auto b = RectangleBoxPlaced::from_origin_box(pack_point(5, 0), box(2, 9, 6));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    std::set<RectangleBoxPlaced> both{*a, *b};
    EXPECT_EQ(both.size(), 1u);
    EXPECT_LT(PointAvailable{pack_point(0, 4)}, PointAvailable{pack_point(4, 0)});
    // The smaller size goes first even though its identifier is larger, so the identifier does not
    // lead the order of unplaced boxes.
    EXPECT_LT(box(3, 4, 9), box(4, 4, 0));
}

}  // namespace
