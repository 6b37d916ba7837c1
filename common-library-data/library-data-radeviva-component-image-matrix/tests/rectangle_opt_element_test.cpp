// Merged pictures by identifier: the worked 20 x 10 picture, box edges and aspect keys, the
// rounds of 64, offsets added over two merges, and the outline debug view.

#include "radeviva_image_matrix/rectangle_opt_element.hpp"

#include <gtest/gtest.h>

#include "vizuzaror_base/async/park_on_future.hpp"

namespace {

using namespace radeviva_image_matrix;
using Place = std::pair<PackPoint, PackPoint>;
using Map = std::map<std::uint64_t, Place>;

// A w x h picture whose pixels all carry the value.
ImageBufferMatrix picture(std::uint64_t w, std::uint64_t h, std::uint32_t value) {
    ImageBufferMatrix m = ImageBufferMatrix::sized(w, h);
    std::fill(m.element_vec.begin(), m.element_vec.end(), value);
    return m;
}

Place place(std::uint64_t x, std::uint64_t y, std::uint64_t w, std::uint64_t h) {
    return {pack_point(x, y), pack_point(w, h)};
}

CrateResult<RectangleOptElement> merge(std::vector<RectangleOptElement> elements) {
    return vizuzaror_base::park_on_future(
        RectangleOptElement::solve_buffered_image(std::move(elements)));
}

CrateResult<RectangleOptElement> merge_rounds(std::vector<RectangleOptElement> elements) {
    return vizuzaror_base::park_on_future(
        RectangleOptElement::solve_buffered_recursion(std::move(elements)));
}

// Whether the picture of the element's identifier lies where its map says.
void expect_picture_at(const RectangleOptElement& merged, std::uint64_t id, std::uint32_t value) {
    const Place& at = merged.ident_rectangle_map.at(id);
    const auto x0 = at.first.element_vec[0], y0 = at.first.element_vec[1];
    for (std::uint64_t y = 0; y < at.second.element_vec[1]; ++y)
        for (std::uint64_t x = 0; x < at.second.element_vec[0]; ++x)
            ASSERT_EQ(*merged.image_matrix.index_xy(x0 + x, y0 + y), value)
                << id << " at " << x << ", " << y;
}

TEST(MergedImage, OnePictureOnItsTemplate) {
    auto merged = merge({RectangleOptElement::from_image(7, picture(20, 10, 0x11223344))});
    ASSERT_TRUE(merged) << merged.error().detailed();
    ASSERT_EQ(merged->image_matrix.width(), 31u);
    ASSERT_EQ(merged->image_matrix.height(), 21u);
    EXPECT_EQ(merged->ident_rectangle_map, (Map{{7, place(2, 2, 20, 10)}}));
    for (std::uint64_t y = 0; y < 21; ++y) {
        for (std::uint64_t x = 0; x < 31; ++x) {
            std::uint32_t want = 0;
            if (x <= 29 && y <= 19 && (x == 0 || x == 29 || y == 0 || y == 19)) want = 0x804040FF;
            if (x == 0 && y == 20) want = 0x804040FF;
            if (x == 30 && y == 0) want = 0x40806DFF;
            if (x >= 2 && x <= 21 && y >= 2 && y <= 11) want = 0x11223344;
            EXPECT_EQ(*merged->image_matrix.index_xy(x, y), want) << x << ", " << y;
        }
    }
}

TEST(MergedImage, BoxEdgesAndAspectKeys) {
    const std::pair<std::uint64_t, std::uint64_t> edges[] = {
        {0, 10}, {5, 10}, {6, 20}, {15, 20}, {16, 30}};
    for (const auto& [edge, box] : edges)
        EXPECT_EQ(RectangleOptElement::box_edge(edge), box) << edge;

    const struct {
        std::uint64_t w, h, key;
    } keys[] = {
        {100, 100, 1000}, {200, 100, 2000}, {100, 200, 2000}, {1, 5000, 1000000}, {0, 0, 1000000}};
    for (const auto& k : keys) {
        RectangleOptElement e;
        e.image_matrix = picture(k.w, k.h, 0);
        EXPECT_EQ(e.aspect_key(), k.key) << k.w << " x " << k.h;
    }
}

TEST(MergedImage, OneElementIsKeptAndNoneGivesTheDefaultTemplate) {
    const RectangleOptElement one = RectangleOptElement::from_image(3, picture(5, 4, 9));
    auto kept = merge_rounds({one});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->image_matrix, one.image_matrix);
    EXPECT_EQ(kept->ident_rectangle_map, one.ident_rectangle_map);

    auto none = merge_rounds({});
    ASSERT_TRUE(none) << none.error().detailed();
    EXPECT_EQ(none->image_matrix.element_vec, std::vector<std::uint32_t>{0x804040FF});
    EXPECT_TRUE(none->ident_rectangle_map.empty());
}

TEST(MergedImage, RoundsOfSixtyFour) {
    // Strips of distinct widths: ascending aspect keys, the 1 x 1 picture the square-most, and
    // a layout the best-first search reaches quickly.
    std::vector<RectangleOptElement> sorted;
    for (std::uint64_t i = 0; i < 65; ++i)
        sorted.push_back(RectangleOptElement::from_image(
            i, picture(10 * i + 1, 1, static_cast<std::uint32_t>(i + 1))));
    const RectangleOptElement first = sorted.front();
    const std::vector<RectangleOptElement> last_64(sorted.begin() + 1, sorted.end());

    // 64 elements: one problem, taken from the back of the sorted list.
    auto one_round = merge(std::vector<RectangleOptElement>(last_64.rbegin(), last_64.rend()));
    ASSERT_TRUE(one_round) << one_round.error().detailed();
    auto sixty_four = merge_rounds(last_64);
    ASSERT_TRUE(sixty_four) << sixty_four.error().detailed();
    EXPECT_EQ(sixty_four->image_matrix, one_round->image_matrix);
    EXPECT_EQ(sixty_four->ident_rectangle_map, one_round->ident_rectangle_map);
    ASSERT_EQ(sixty_four->ident_rectangle_map.size(), 64u);

    // 65: those 64 first, then their merge together with the square-most one.
    std::vector<RectangleOptElement> second;
    second.push_back(std::move(*one_round));
    second.push_back(first);
    auto two_rounds = merge(std::move(second));
    ASSERT_TRUE(two_rounds) << two_rounds.error().detailed();
    auto sixty_five = merge_rounds(std::move(sorted));
    ASSERT_TRUE(sixty_five) << sixty_five.error().detailed();
    EXPECT_EQ(sixty_five->image_matrix, two_rounds->image_matrix);
    EXPECT_EQ(sixty_five->ident_rectangle_map, two_rounds->ident_rectangle_map);
    ASSERT_EQ(sixty_five->ident_rectangle_map.size(), 65u);
    for (std::uint64_t id = 0; id < 65; ++id)
        expect_picture_at(*sixty_five, id, static_cast<std::uint32_t>(id + 1));
}

TEST(MergedImage, MergingTwiceAddsTheOffsets) {
    auto first = merge({RectangleOptElement::from_image(7, picture(20, 10, 0x11223344))});
    ASSERT_TRUE(first);
    std::vector<RectangleOptElement> again;
    again.push_back(RectangleOptElement::from_image(8, picture(40, 40, 0x55667788)));
    again.push_back(std::move(*first));
    auto twice = merge(std::move(again));
    ASSERT_TRUE(twice) << twice.error().detailed();
    // The 50 x 50 box of the big picture goes first, at (0, 0); the 40 x 30 box of the first
    // merge below it at (0, 50) (cost 137 against 163 beside it), so the picture at (2, 2) of
    // the first merge moves by (2, 52).
    EXPECT_EQ(twice->ident_rectangle_map,
              (Map{{7, place(2 + 2, 2 + 52, 20, 10)}, {8, place(2, 2, 40, 40)}}));
    expect_picture_at(*twice, 7, 0x11223344);
    expect_picture_at(*twice, 8, 0x55667788);
}

TEST(MergedImage, SharedIdentifierKeepsTheLaterBoxPosition) {
    std::vector<RectangleOptElement> list;
    list.push_back(RectangleOptElement::from_image(5, picture(4, 4, 1)));
    list.push_back(RectangleOptElement::from_image(5, picture(4, 4, 2)));
    auto merged = merge(std::move(list));
    ASSERT_TRUE(merged);
    // Box 1 lies at (0, 0), box 0 after it in the placed-box order.
    EXPECT_EQ(merged->ident_rectangle_map, (Map{{5, place(12, 2, 4, 4)}}));
    expect_picture_at(*merged, 5, 1);
}

TEST(MergedImage, PictureWithMissingRowsIsRefused) {
    RectangleOptElement broken = RectangleOptElement::from_image(1, picture(4, 4, 3));
    broken.image_matrix.element_vec.resize(8);
    auto merged = merge({broken});
    ASSERT_FALSE(merged);
    EXPECT_NE(merged.error().compact().find("index other error: 2"), std::string::npos)
        << merged.error().compact();
}

TEST(MergedImage, OutlineDebugView) {
    auto merged = merge({RectangleOptElement::from_image(7, picture(20, 10, 0x11223344))});
    ASSERT_TRUE(merged);
    auto outlined = merged->merged_buffered_image_debug();
    ASSERT_TRUE(outlined) << outlined.error().detailed();
    for (std::uint64_t y = 0; y < 21; ++y) {
        for (std::uint64_t x = 0; x < 31; ++x) {
            const bool row_edge = (y == 2 || y == 12) && x >= 2 && x <= 21;
            const bool column_edge = (x == 2 || x == 22) && y >= 2 && y <= 11;
            const std::uint32_t want =
                row_edge || column_edge ? 0x000000FF : *merged->image_matrix.index_xy(x, y);
            EXPECT_EQ(*outlined->index_xy(x, y), want) << x << ", " << y;
        }
    }
    // The corner just outside both edges keeps its value.
    EXPECT_EQ(*outlined->index_xy(22, 12), *merged->image_matrix.index_xy(22, 12));

    // A picture never merged: its bottom edge lies below the last row. With one more row the
    // bottom edge fits and the right edge is the first outside; with a column more too, all fit.
    const auto debug = [](std::uint64_t w, std::uint64_t h) {
        RectangleOptElement e = RectangleOptElement::from_image(4, picture(w, h, 6));
        e.ident_rectangle_map = {{4, place(0, 0, 5, 3)}};
        return e.merged_buffered_image_debug();
    };
    auto bottom = debug(5, 3);
    auto right = debug(5, 4);
    ASSERT_FALSE(bottom);
    ASSERT_FALSE(right);
    EXPECT_NE(bottom.error().compact(), right.error().compact());
    EXPECT_NE(bottom.error().compact().find("rectangle_opt_element"), std::string::npos)
        << bottom.error().compact();
    EXPECT_NE(bottom.error().compact().find("value_unwrap_position is empty"), std::string::npos);
    EXPECT_TRUE(debug(6, 4));
}

}  // namespace
