// The template picture: its extent, the colours of the free points and outlines, and every
// pixel of the worked 30 x 20 layout.

#include <gtest/gtest.h>

#include "radeviva_image_matrix/rectangle_packing_struct.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace {

using namespace radeviva_image_matrix;

// Dereferences the result unchecked, so callers must pass nonzero sides.
RectangleBoxPlaced placed(std::uint64_t x, std::uint64_t y, std::uint64_t w, std::uint64_t h,
                          std::uint64_t ident) {
    return *RectangleBoxPlaced::from_origin_box(pack_point(x, y),
                                                RectangleBox{pack_point(w, h), ident});
}

// The one pixel follows from an extent of (0, 0) plus one each way, and its colour from index 0,
// which has hue 0 for any count.
TEST(TemplatePicture, DefaultContainerIsOnePixelOfTheFirstHue) {
    auto picture = ContainerRectangle{}.template_png();
    ASSERT_TRUE(picture) << picture.error().detailed();
    EXPECT_EQ(picture->width(), 1u);
    EXPECT_EQ(picture->height(), 1u);
    EXPECT_EQ(picture->element_vec, std::vector<std::uint32_t>{0x804040FF});
}

TEST(TemplatePicture, OneBoxLayoutPixelByPixel) {
    // The first candidate of an otherwise empty container puts the box at (0, 0), so it covers x 0
    // to 29 and y 0 to 19.
    const ContainerRectangle one =
        ContainerRectangle{}.insert_rectangle_box(RectangleBox{pack_point(30, 20), 0})[0];
    auto picture = one.template_png();
    ASSERT_TRUE(picture) << picture.error().detailed();
    // The free points (30, 0) and (0, 20) lie one past the box on each axis, which makes the
    // canvas 31 x 21 and not 30 x 20.
    ASSERT_EQ(picture->width(), 31u);
    ASSERT_EQ(picture->height(), 21u);
    for (std::uint64_t y = 0; y < 21; ++y) {
        for (std::uint64_t x = 0; x < 31; ++x) {
            std::uint32_t want = 0;
            const bool in_box = x <= 29 && y <= 19;
            if (in_box && (x == 0 || x == 29 || y == 0 || y == 19)) want = 0x804040FF;
            // (0, 20) has squared norm 400 and (30, 0) has 900, so (0, 20) comes first in the set
            // although its x is smaller only by layout.
            if (x == 0 && y == 20) want = 0x804040FF;  // first free point, hue 0
            if (x == 30 && y == 0) want = 0x40806DFF;  // second of two, hue 0.45
            EXPECT_EQ(*picture->index_xy(x, y), want) << x << ", " << y;
        }
    }
}

TEST(TemplatePicture, ExtentIsTheLargerOfPointsAndBoxesEachWay) {
    ContainerRectangle c;
    // The point supplies x = 9 and the 3 x 5 box's corner (2, 4) supplies y = 4, so the extent is
    // (9, 4) and the picture 10 x 5.
    c.point_available_set = {PointAvailable{pack_point(9, 1)}};
    c.rectangle_box_placed_set = {placed(0, 0, 3, 5, 0)};
    auto picture = c.template_png();
    ASSERT_TRUE(picture) << picture.error().detailed();
    EXPECT_EQ(picture->width(), 10u);
    EXPECT_EQ(picture->height(), 5u);
    EXPECT_EQ(*picture->index_xy(9, 1), 0x804040FF);
}

TEST(TemplatePicture, SequencesColourIndependentlyAndOutlinesCoverPoints) {
    ContainerRectangle c;
    // Three points, the first of them on the first box's outline.
    c.point_available_set = {PointAvailable{pack_point(0, 0)}, PointAvailable{pack_point(7, 0)},
                             PointAvailable{pack_point(0, 7)}};
    // The boxes end at (1, 1) and (4, 4), which leaves (2, 2) between them untouched.
    c.rectangle_box_placed_set = {placed(0, 0, 2, 2, 0), placed(3, 3, 2, 2, 1)};
    auto picture = c.template_png();
    ASSERT_TRUE(picture) << picture.error().detailed();
    std::vector<std::uint64_t> point_hues;
    std::size_t i = 0;
    // The set yields (0, 0), (0, 7), (7, 0), whatever order they were listed in, so their hues are
    // 0, 0.3 and 0.6.
    for (const PointAvailable& p : c.point_available_set) {
        const std::uint32_t want =
            vizuzaror_base::from_hsv(static_cast<double>(i++) * 0.3, 0.5, 0.5);
        // The first box's outline covers this pixel, so it is checked apart below. The index has
        // already advanced, which keeps the later hues in step.
        if (p.point == pack_point(0, 0)) continue;
        EXPECT_EQ(*picture->index_xy(p.point.element_vec[0], p.point.element_vec[1]), want) << i;
    }
    EXPECT_EQ(*picture->index_xy(0, 0), 0x804040FF);
    // The second of two boxes has hue 0.45, its place among the boxes alone; counting the three
    // points as well would give another hue.
    EXPECT_EQ(*picture->index_xy(4, 4), vizuzaror_base::from_hsv(0.45, 0.5, 0.5));
    EXPECT_EQ(*picture->index_xy(2, 2), 0u);
}

TEST(TemplatePicture, OutlineOutsideTheCanvasIsADrawError) {
    // A hand-made box whose corner lies above its origin: the extent misses its top row.
    ContainerRectangle c;
    // Only the corner (3, 1) is measured, so the canvas is 4 x 2 and the first outline pixel, (0,
    // 5), already falls outside it.
    c.rectangle_box_placed_set = {
        RectangleBoxPlaced{pack_point(0, 5), pack_point(3, 1), RectangleBox{pack_point(4, 1), 0}}};
    auto picture = c.template_png();
    ASSERT_FALSE(picture);
    const std::string text = picture.error().compact();
    EXPECT_NE(text.find("container_rectangle_painter.cpp"), std::string::npos) << text;
    EXPECT_NE(text.find(", draw error: "), std::string::npos) << text;
    EXPECT_NE(text.find("value_unwrap_position is empty"), std::string::npos) << text;
}

TEST(TemplatePicture, MalformedPointFailsWithItsAccessorError) {
    ContainerRectangle c;
    // A default matrix holds no coordinates, so the measuring pass fails before a canvas exists.
    c.point_available_set = {PointAvailable{MatrixGeneric<std::uint64_t>{}}};
    auto picture = c.template_png();
    ASSERT_FALSE(picture);
}

}  // namespace
