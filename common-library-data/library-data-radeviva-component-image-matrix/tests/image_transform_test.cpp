// Scaling, fitting, cropping and affine warps on small pictures whose every pixel is known.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "radeviva_image_matrix/image_buffer_matrix.hpp"

namespace {

using radeviva_base::MatrixGeneric;
using radeviva_image_matrix::ImageBufferMatrix;
using Point = MatrixGeneric<std::uint64_t>;

// Pixel (x, y) of a numbered picture: 0x01000000 * (y + 1) + x + 1, alpha byte carrying x.
ImageBufferMatrix numbered(std::uint64_t w, std::uint64_t h) {
    // The code puts y + 1 in the top byte and x + 1 in the byte at shift 8, so pixel (0, 0) is
    // 0x01000100. No pixel is 0, which lets the affine tests read a 0 in a result as transparent.
    // Pixels stay distinct only while both sides are below 256.
    ImageBufferMatrix m = ImageBufferMatrix::sized(w, h);
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x)
            m.element_vec[y * w + x] = 0x01000000u * (y + 1) + 0x100u * (x + 1);
    return m;
}

using Side = std::pair<std::uint64_t, std::uint64_t>;
// Width comes first, although matrices here are built with rows before columns. Both overloads
// return the same order, so a result can be compared with a literal size.
Side side(const ImageBufferMatrix& m) { return {m.size_column, m.size_row}; }
Side side(std::uint64_t w, std::uint64_t h) { return {w, h}; }

// The shape is 2 rows by 1 column, x above y. The sizing and cropping tests pass other shapes on
// purpose to reach the shape errors.
Point point(std::uint64_t x, std::uint64_t y) { return Point{{x, y}, 2, 1}; }

// The at(0) call throws on an error without elements, so such an error fails the test instead of
// reading past the end.
std::string first_text(const vizuzaror_base::CrateError& e) {
    return e.elements().at(0)->debug_text(false);
}

TEST(ImageScale, WorkedCases) {
    const ImageBufferMatrix ab{MatrixGeneric<std::uint32_t>{{0xA, 0xB}, 1, 2}};
    // A target pixel takes the source pixel at its index divided by the rate, cut to a whole
    // number: at rate 2, columns 0 to 3 read 0, 0.5, 1 and 1.5, giving A, A, B, B. Zero, negative
    // and NaN rates are not errors; they give a side of 0 and leave the other side as computed.
    const struct {
        double rx, ry;
        std::uint64_t w, h;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {2, 2, 4, 2, {0xA, 0xA, 0xB, 0xB, 0xA, 0xA, 0xB, 0xB}},
        {2, 1, 4, 1, {0xA, 0xA, 0xB, 0xB}},
        {1, 1, 2, 1, {0xA, 0xB}},
        {0, 1, 0, 1, {}},
        {-1, 1, 0, 1, {}},
        {std::nan(""), 1, 0, 1, {}},
        {1, 0, 2, 0, {}},
    };
    for (const auto& c : cases) {
        auto out = ab.scale_rate(c.rx, c.ry);
        ASSERT_TRUE(out) << c.rx;
        EXPECT_EQ(out->size_column, c.w) << c.rx << " " << c.ry;
        EXPECT_EQ(out->size_row, c.h);
        EXPECT_EQ(out->element_vec, c.pixels);
    }
    // 5 * 0.4 gives 2 columns. Target column 1 reads 1 / 0.4 = 2.5, cut to source column 2, so
    // pixels 0 and 2 remain.
    const ImageBufferMatrix five = numbered(5, 1);
    auto shrunk = five.scale_rate(0.4, 1);
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->element_vec,
              (std::vector<std::uint32_t>{five.element_vec[0], five.element_vec[2]}));
    // One rate serves both sides here. The single row becomes 0.4, which rounds to 0, and the call
    // still succeeds with a picture of 2 columns and no rows.
    auto none = five.sizing_rate(0.4);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size_column, 2u);
    EXPECT_EQ(none->size_row, 0u);

    // Sizes are rounded, not cut: 3 * 0.5 = 1.5 becomes 2. Target indices 0 and 1 then read source
    // indices 0 and 2, which leaves the four corners.
    const ImageBufferMatrix nine = numbered(3, 3);
    auto half = nine.sizing_rate(0.5);
    ASSERT_TRUE(half);
    const auto& p = nine.element_vec;
    EXPECT_EQ(half->element_vec, (std::vector<std::uint32_t>{p[0], p[2], p[6], p[8]}));
}

TEST(ImageScale, HugeRatesAreRefusedNotAllocated) {
    const ImageBufferMatrix two = numbered(2, 2);
    // At 1e10 each side is 2e10 and fits in 64 bits, but the pixel count of 4e20 does not. A check
    // of the sides alone would therefore miss this case.
    for (const double rate : {std::numeric_limits<double>::infinity(), 1e10, 1e300}) {
        auto out = two.scale_rate(rate, rate);
        ASSERT_FALSE(out) << rate;
        EXPECT_NE(first_text(out.error()).find("scaled size too large"), std::string::npos);
    }
}

TEST(ImageSizing, OuterAndInner) {
    const ImageBufferMatrix big = ImageBufferMatrix::sized(400, 300);
    // Outer uses the larger of the two rates so that the goal is covered: 200 / 300 on both sides
    // gives 266.67, rounded to 267, by 200. Inner uses the smaller, 200 / 400, giving 200 by 150,
    // which lies within the goal.
    auto outer = big.sizing_outer(point(200, 200));
    auto inner = big.sizing_inner(point(200, 200));
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(side(*outer), side(267, 200));
    EXPECT_EQ(side(*inner), side(200, 150));
    auto zero = big.sizing_inner(point(0, 0));
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->element_vec.empty());
    // A source without columns has no finite rate for reaching width 50. The call must still
    // succeed and keep the width at 0.
    auto narrow = ImageBufferMatrix::sized(0, 4).sizing_outer(point(50, 50));
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->size_column, 0u);

    // The message gives the required row count first and the received one second. More text
    // follows after "trace: ", hence the search inside the text instead of a match at its end.
    auto rows3 = big.sizing_outer(Point{{1, 2, 3}, 3, 1});
    ASSERT_FALSE(rows3);
    EXPECT_NE(first_text(rows3.error()).find("size_row different: 2, 3, trace: "),
              std::string::npos);
    // Two rows satisfy the row check, so this shape reaches the column check behind it.
    auto cols2 = big.sizing_inner(Point{{1, 2, 3, 4}, 2, 2});
    ASSERT_FALSE(cols2);
    EXPECT_TRUE(first_text(cols2.error()).ends_with("size_column different: 1, 2"));
}

TEST(ImageCrop, WorkedCases) {
    const ImageBufferMatrix src = numbered(4, 3);
    // The crop ends exactly on the right and bottom edges (1 + 3 = 4, 1 + 2 = 3), which is
    // allowed. Row 1 starts at index 4, so the first pixel taken is 4 + 1 = 5 and the second row
    // begins at 9.
    auto part = src.crop_image(point(1, 1), point(3, 2));
    ASSERT_TRUE(part);
    const auto& p = src.element_vec;
    EXPECT_EQ(part->element_vec,
              (std::vector<std::uint32_t>{p[5], p[6], p[7], p[9], p[10], p[11]}));
    auto whole = src.crop_image(point(0, 0), point(4, 3));
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, src);
    // An origin equal to the width is valid as long as nothing is taken from there: 4 + 0 does not
    // exceed 4. The result keeps its 3 rows with no columns.
    auto empty = src.crop_image(point(4, 0), point(0, 3));
    ASSERT_TRUE(empty);
    EXPECT_EQ(side(*empty), side(0, 3));

    // Each case breaks one rule, so its tail shows which check answered. The first asks for
    // columns 2 to 4 of a picture whose last column is 3.
    const struct {
        Point origin, size;
        std::string tail;
    } failures[] = {
        {point(2, 0), point(3, 1), ", size error: crop_x: 3, origin_x: 2, width: 4"},
        {point(0, 2), point(1, 2), ", size error: crop_y: 2, origin_y: 2, height: 3"},
        // origin + size past 2^64 must not wrap into the picture.
        {point(std::numeric_limits<std::uint64_t>::max(), 0), point(2, 1),
         ", size error: crop_x: 2, origin_x: 18446744073709551615, width: 4"},
        {point(0, 1), point(1, std::numeric_limits<std::uint64_t>::max()),
         ", size error: crop_y: 18446744073709551615, origin_y: 1, height: 3"},
        {point(0, 0), Point{{1, 1, 1, 1}, 2, 2}, "size_column != 1"},
    };
    for (const auto& f : failures) {
        auto out = src.crop_image(f.origin, f.size);
        ASSERT_FALSE(out) << f.tail;
        EXPECT_TRUE(first_text(out.error()).ends_with(f.tail)) << first_text(out.error());
    }
}

MatrixGeneric<double> affine(double a, double b, double c, double d, double e, double f) {
    // Row-major, with a fixed last row of 0, 0, 1: a point (x, y) goes to (a * x + b * y + c, d *
    // x + e * y + f), so c and f are the translation.
    return {{a, b, c, d, e, f, 0, 0, 1}, 3, 3};
}

// The source with its last column and last row transparent black.
ImageBufferMatrix without_last_strip(ImageBufferMatrix m) {
    // The picture was passed by value, so clearing pixels here leaves the caller's source intact
    // for later comparisons.
    for (std::uint64_t y = 0; y < m.size_row; ++y)
        for (std::uint64_t x = 0; x < m.size_column; ++x)
            if (x + 1 == m.size_column || y + 1 == m.size_row)
                m.element_vec[y * m.size_column + x] = 0;
    return m;
}

TEST(ImageAffine, IdentityScaleAndTranslation) {
    const ImageBufferMatrix src = numbered(4, 3);
    // Sampling blends a pixel with its right and lower neighbours. The last column and row lack
    // one, so they come out as 0 even under the identity.
    auto same = src.affine_with_matrix(affine(1, 0, 0, 0, 1, 0));
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, without_last_strip(src));
    // The canvas begins at the leftmost and topmost moved corner, so a translation by whole pixels
    // changes neither the size nor the pixels.
    auto moved = src.affine_with_matrix(affine(1, 0, 5, 0, 1, 7));
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, *same);

    auto twice = src.affine_with_matrix(affine(2, 0, 0, 0, 2, 0));
    ASSERT_TRUE(twice);
    ASSERT_EQ(side(*twice), side(8, 6));
    for (std::uint64_t y = 0; y < 6; ++y)
        for (std::uint64_t x = 0; x < 8; ++x) {
            // Target (x, y) reads source (x / 2, y / 2). Column 6 reads column 3, the last one,
            // and row 4 reads row 2, the last one; column 5 reads 2.5 and still has both
            // neighbours.
            const bool strip = x >= 6 || y >= 4;
            EXPECT_EQ(*twice->index_xy(x, y) == 0, strip) << x << "," << y;
        }
    // Pixel (2, 2) of the doubled picture is the source's pixel (1, 1) exactly.
    EXPECT_EQ(*twice->index_xy(2, 2), *src.index_xy(1, 1));

    // The right edge moves to 4.5, so the canvas needs 5 columns. Target column x reads source
    // position x - 0.5, halfway between two columns.
    auto half = src.affine_with_matrix(affine(1, 0, 0.5, 0, 1, 0));
    ASSERT_TRUE(half);
    ASSERT_EQ(side(*half), side(5, 3));
    for (std::uint64_t y = 0; y < 3; ++y)
        for (std::uint64_t x = 0; x < 5; ++x) {
            const std::uint32_t got = *half->index_xy(x, y);
            // Column 0 would read -0.5, and column 4 would need source column 4, which does not
            // exist. Leaving the loop body here also keeps x - 1 from wrapping at x = 0.
            if (x == 0 || y == 2 || x == 4) {
                EXPECT_EQ(got, 0u) << x << "," << y;
                continue;
            }
            // Half of columns x - 1 and x: green byte (x + 0.5) rounds away from zero.
            const std::uint32_t left = *src.index_xy(x - 1, y), right = *src.index_xy(x, y);
            // Each byte is averaged by itself, so no carry passes into the next one. At x = 1 the
            // bytes at shift 8 are 1 and 2; their mean of 1.5 becomes 2.
            const auto mid = [&](int shift) {
                return static_cast<std::uint32_t>(
                    std::round((((left >> shift) & 0xFF) + ((right >> shift) & 0xFF)) / 2.0));
            };
            EXPECT_EQ(got, (mid(24) << 24) | (mid(16) << 16) | (mid(8) << 8) | mid(0))
                << x << "," << y;
        }
}

TEST(ImageAffine, QuarterTurnFarCornersAndFailures) {
    const ImageBufferMatrix src = numbered(4, 3);
    // The cosine of this double is a tiny non-zero number, so a corner may land just past a whole
    // pixel. The turned 4 x 3 picture may thus be one larger than 3 x 4 on either side.
    const double t = std::numbers::pi / 2;
    auto turned =
        src.affine_with_matrix(affine(std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t), 0));
    ASSERT_TRUE(turned);
    EXPECT_GE(turned->size_column, 3u);
    EXPECT_LE(turned->size_column, 4u);
    EXPECT_GE(turned->size_row, 4u);
    EXPECT_LE(turned->size_row, 5u);

    // Every corner right of 65535: the canvas starts at 65535 and reaches the far corner.
    auto plane = MatrixGeneric<double>{std::vector<double>(12, 1.0), 3, 4};
    // The columns land at 70000 to 70004, but the canvas start is held at 65535, so the width is
    // 4469 instead of 4.
    auto far = ImageBufferMatrix::affine_to_target_matrix(plane, affine(1, 0, 70000, 0, 1, 0));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->size_column, 70004u - 65535u);
    // On the left the picture spans -70000 to -69996 and the canvas end is held at -65535, giving
    // 4465 columns.
    auto far_left =
        ImageBufferMatrix::affine_to_target_matrix(plane, affine(1, 0, -70000, 0, 1, 0));
    ASSERT_TRUE(far_left);
    EXPECT_EQ(far_left->size_column, 70000u - 65535u);

    const double nan = std::nan("");
    // The canvas is checked before the matrix is inverted: the all-zero matrix is singular too,
    // yet it reports the empty canvas. The matrix 1, 2, 2, 4 has determinant 4 - 4 = 0 but spans a
    // real area, so it reaches the singular check.
    const struct {
        MatrixGeneric<double> m;
        std::string words;
    } failures[] = {
        {affine(nan, nan, nan, nan, nan, nan), "element_vec empty: row: 0, column: 0"},
        {affine(0, 0, 0, 0, 0, 0), "element_vec empty"},
        {affine(1e6, 0, 0, 0, 1e6, 0), "affine canvas too large"},
        {affine(1e300, 0, 0, 0, 1e300, 0), "affine canvas too large"},
        {affine(1, 2, 0, 2, 4, 0), "matrix singular"},
        {MatrixGeneric<double>{{1, 0, 0, 1}, 2, 2}, "object_multiply size different"},
    };
    for (const auto& f : failures) {
        auto out = src.affine_with_matrix(f.m);
        ASSERT_FALSE(out) << f.words;
        EXPECT_NE(first_text(out.error()).find(f.words), std::string::npos)
            << first_text(out.error());
    }
    EXPECT_FALSE(ImageBufferMatrix::sized(0, 0).affine_with_matrix(affine(1, 0, 0, 0, 1, 0)));
}

// The picture warp samples the four channels in one pass; it must equal warping each channel
// plane by itself and rounding the values half away from zero into [0, 255].
TEST(ImageAffine, PictureWarpEqualsFourPlaneWarps) {
    ImageBufferMatrix src = ImageBufferMatrix::sized(13, 9);
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and the same on each
    // run. It fills all four channels with varied bytes.
    for (auto& p : src.element_vec) p = seed = seed * 1664525u + 1013904223u;
    const double t = 0.7;
    for (const auto& m : {affine(std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t), 0),
                          affine(1.7, 0.3, -2.25, -0.4, 0.8, 3.5)}) {
        auto warped = src.affine_with_matrix(m);
        ASSERT_TRUE(warped);
        std::vector<std::uint32_t> expected;
        for (const int shift : {24, 16, 8, 0}) {
            auto plane = src.map_element(
                [shift](std::uint32_t p) { return static_cast<double>((p >> shift) & 0xFF); });
            auto out = ImageBufferMatrix::affine_to_target_matrix(
                MatrixGeneric<double>{plane.element_vec, src.size_row, src.size_column}, m);
            ASSERT_TRUE(out);
            // The sizes are compared first because equal pixel lists could still belong to
            // pictures of different shapes.
            ASSERT_EQ(out->size_column, warped->size_column);
            ASSERT_EQ(out->size_row, warped->size_row);
            // The first pass fills the list with zeros. Later passes ask for the same size, which
            // keeps the channels already merged in by the OR below.
            expected.resize(out->element_vec.size());
            for (std::size_t k = 0; k < expected.size(); ++k)
                expected[k] |= static_cast<std::uint32_t>(
                                   std::clamp(std::round(out->element_vec[k]), 0.0, 255.0))
                               << shift;
        }
        EXPECT_EQ(warped->element_vec, expected);
    }
}

}  // namespace
