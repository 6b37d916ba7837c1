// The image value's worked values: raw constructor texts, channel orders, affine sizes, the
// error kinds and their idents, and circle blending.

#include "image_test_support.hpp"

namespace {

using namespace image_test;
using K = BufferedImageError;

// Builds small pictures in memory and compares them with values worked out by hand, so no image
// file or outside tool is involved. Failures are judged by their text: last_text takes the last
// element of the error, and kind_of searches it for a bracketed ident, giving nullopt when none is
// found. The circle tests paint copies of a transparent or an opaque 10 x 10 base and use changed
// to list the pixels that differ.
TEST(BufferedImage, RawConstructorTexts) {
    // One byte short: 2 x 3 pixels of 4 bytes need 24.
    const Bytes bytes(23);
    const std::string tail =
        ", raw buffer size: 23, width: 2, height: 3, [s-BIE]SizeNotMatch[e-BIE]";
    for (auto make :
         {&BufferedImage::from_rgba8_raw_buffer, &BufferedImage::from_bgra8_raw_buffer}) {
        auto bad = make(bytes, 2, 3);
        ASSERT_FALSE(bad);
        ASSERT_EQ(bad.error().size(), 1u);
        const std::string text = last_text(bad.error());
        // Only the two ends of the text are compared, so whatever stands between the source file
        // name and the sizes may change freely.
        EXPECT_TRUE(text.ends_with(tail)) << text;
        EXPECT_TRUE(
            text.starts_with("crossed_shared_vudo_component_image_buffer/crossed_system_vision/"
                             "buffered_image.cpp:"));
        EXPECT_EQ(kind_of(bad.error()), K::SizeNotMatch);
    }
    // A size whose byte count wraps 64 bits is a mismatch, not an allocation.
    auto wrapped = BufferedImage::from_rgba8_raw_buffer({}, std::uint64_t{1} << 63, 2);
    // 2^63 x 2 is 0 modulo 2^64, which equals the length of the empty buffer, so a plain product
    // would have let this size through.
    ASSERT_FALSE(wrapped);
    EXPECT_EQ(kind_of(wrapped.error()), K::SizeNotMatch);
    // An empty picture passes the length check and fails in the matrix, without a kind.
    auto empty = BufferedImage::from_rgba8_raw_buffer({}, 0, 5);
    // Here 0 x 5 x 4 really is 0, so the length matches and the error carries no ident for kind_of
    // to find.
    ASSERT_FALSE(empty);
    EXPECT_NE(last_text(empty.error()).find("element_vec empty: row: 5, column: 0"),
              std::string::npos);
    EXPECT_EQ(kind_of(empty.error()), std::nullopt);

    auto bgra = BufferedImage::from_bgra8_raw_buffer(Bytes{10, 20, 30, 40}, 1, 1);
    auto rgba = BufferedImage::from_rgba8_raw_buffer(Bytes{30, 20, 10, 40}, 1, 1);
    ASSERT_TRUE(bgra && rgba);
    // The bytes 10, 20, 30, 40 are blue, green, red, alpha; swapping the first and third gives the
    // RGBA bytes 30, 20, 10, 40.
    EXPECT_EQ(*bgra, *rgba);
}

TEST(BufferedImage, AffineSizesAndIdentity) {
    auto image = BufferedImage::from_rgba8_raw_buffer(pattern_rgba(10, 8, false), 10, 8);
    ASSERT_TRUE(image);
    const struct {
        double rate;
        std::uint64_t w, h;
    } cases[] = {{2, 20, 16}, {0.5, 5, 4}};
    for (const auto& c : cases) {
        auto out = image->scale_rate_affine(c.rate);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->image_matrix.size_column, c.w);
        EXPECT_EQ(out->image_matrix.size_row, c.h);
    }
    // A quarter turn clockwise on screen: the top-left pixel lands at the top right.
    auto turned = image->rotate_radian_affine(std::acos(0.0));
    ASSERT_TRUE(turned);
    // The sides swap from 10 x 8 to 8 x 10. These are lower bounds because acos(0) is only the
    // double nearest to a quarter turn, so the result may come out slightly larger.
    EXPECT_GE(turned->image_matrix.size_column, 8u);
    EXPECT_GE(turned->image_matrix.size_row, 10u);
    EXPECT_EQ(BufferedImage::struct_name(), "BufferedImage");
    EXPECT_TRUE(BufferedImage::source_path().ends_with("/crossed_system_vision/buffered_image:11"));
    EXPECT_EQ(
        BufferedImage::module_path(),
        "crate_vudo_component_image_buffer::common::crossed_shared_vudo_component_image_buffer::"
        "crossed_system_vision::buffered_image");
}

TEST(BufferedImageError, IdentsAndSearchOrder) {
    const auto all = BufferedImageErrorMethod::default_enum_vector();
    // The numeric codes run downwards: the first kind is -10 and the last of the ten is -19.
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(static_cast<int>(all.front()), -10);
    EXPECT_EQ(static_cast<int>(all.back()), -19);
    EXPECT_EQ(BufferedImageErrorMethod::to_code_ident_string(K::SizeNotMatch),
              "[s-BIE]SizeNotMatch[e-BIE]");
    EXPECT_EQ(BufferedImageErrorMethod::to_code_ident_string(K::DiskStorageError),
              "[s-BIE]DiskStorageError[e-BIE]");
    for (const K kind : all) {
        EXPECT_EQ(BufferedImageErrorMethod::code_ident_from_error(
                      "x, " + BufferedImageErrorMethod::to_code_ident_string(kind)),
                  kind);
    }
    // StreamError comes first in the text, yet OtherError must be returned, so standing first does
    // not decide which ident wins.
    EXPECT_EQ(BufferedImageErrorMethod::code_ident_from_error(
                  "[s-BIE]StreamError[e-BIE] then [s-BIE]OtherError[e-BIE]"),
              K::OtherError);
    // A name without its brackets, brackets in the wrong case and an empty text must all be
    // refused.
    for (const std::string text : {"SizeNotMatch", "[S-BIE]SizeNotMatch[E-BIE]", ""}) {
        auto missing = BufferedImageErrorMethod::code_ident_from_error(text);
        ASSERT_FALSE(missing) << text;
        // Element 0 quotes the text that was searched, and the last element reports the empty
        // Option, so the two are read separately.
        ASSERT_EQ(missing.error().size(), 2u);
        EXPECT_TRUE(missing.error().elements()[0]->debug_text(false).ends_with(
            ", error not found in image code: " + text));
        EXPECT_TRUE(last_text(missing.error())
                        .ends_with(", Option<BufferedImageError> value_unwrap_position is empty"))
            << last_text(missing.error());
    }
}

// Pixels of a 10 x 10 picture that differ from a copy.
std::vector<std::pair<int, int>> changed(const BufferedImage& a, const BufferedImage& b) {
    // Scans row by row, so expected lists must be ordered by y, then x. The bounds are fixed at
    // 10, so both pictures need at least that size.
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (*a.index_xy(x, y) != *b.index_xy(x, y)) out.emplace_back(x, y);
    return out;
}

TEST(BufferedImage, CircleBlending) {
    BufferedImage clear{*radeviva_image_matrix::ImageBufferMatrix::empty_sized(10, 10)};
    BufferedImage opaque = clear;
    for (auto& p : opaque.image_matrix.element_vec) p = 0x204060FF;

    BufferedImage dot = clear;
    ASSERT_TRUE(dot.fill_circle(0xFF0000FF, 5, 5, 1));
    // The neighbours lie at distance exactly 1 and stay unchanged, so the rim itself is outside
    // the circle.
    EXPECT_EQ(changed(dot, clear), (std::vector<std::pair<int, int>>{{5, 5}}));
    EXPECT_EQ(*dot.index_xy(5, 5), 0xFF00007Fu);  // transparent pixel: alpha (0 + 255) >> 1

    BufferedImage ring = opaque;
    ASSERT_TRUE(ring.draw_circle(0xFFFFFFFF, 5, 5, 2, 2));
    // Inner and outer radius are equal, which leaves a ring without pixels.
    EXPECT_TRUE(changed(ring, opaque).empty());
    BufferedImage ring0 = opaque, disc = opaque;
    ASSERT_TRUE(ring0.draw_circle(0x11223380, 4.5, 3, 0, 3.5));
    ASSERT_TRUE(disc.fill_circle(0x11223380, 4.5, 3, 3.5));
    // With an inner radius of 0 the ring must equal the filled disc. The centre x of 4.5 falls
    // between pixels, so none lies at distance 0.
    EXPECT_EQ(ring0, disc);
    EXPECT_FALSE(changed(disc, opaque).empty());
    // Alpha 128: R = round(0x20 * (1 - a) + 0x11 * a), alpha (255 + 128) >> 1.
    const double a = 128.0 / 255.0;
    const auto mix = [&](double o, double c) {
        return static_cast<std::uint32_t>(std::round(o * (1 - a) + c * a));
    };
    // Pixel (4, 3) is half a pixel from the centre. Its channels work out as 24, 49 and 73, with
    // alpha 383 >> 1 = 191.
    EXPECT_EQ(*disc.index_xy(4, 3),
              (mix(0x20, 0x11) << 24) | (mix(0x40, 0x22) << 16) | (mix(0x60, 0x33) << 8) | 191u);

    BufferedImage full = opaque;
    ASSERT_TRUE(full.fill_circle(0x0A0B0CFF, 5, 5, 1));
    EXPECT_EQ(*full.index_xy(5, 5), 0x0A0B0CFFu);
    BufferedImage none = opaque;
    ASSERT_TRUE(none.fill_circle(0xFFFFFF00, 5, 5, 1));
    // A colour of alpha 0 leaves red, green and blue alone but still halves the alpha: (255 + 0)
    // >> 1 = 127, or 0x7F.
    EXPECT_EQ(*none.index_xy(5, 5), 0x2040607Fu);
    // Repeated blending moves alpha halfway towards the colour's each time, rounding down.
    BufferedImage repeat = clear;
    // Traced: 255 >> 1 = 127, then 382 >> 1 = 191, then 446 >> 1 = 223.
    for (const std::uint32_t want : {127u, 191u, 223u}) {
        ASSERT_TRUE(repeat.fill_circle(0xFFFFFFFF, 0, 0, 0.5));
        EXPECT_EQ(*repeat.index_xy(0, 0) & 0xFF, want);
    }

    // Outside, partly outside, and NaN circles.
    BufferedImage edge = clear;
    ASSERT_TRUE(edge.fill_circle(0xFFFFFFFF, -1, -1, 2.5));
    // The squared radius is 6.25. Pixel (0, 0) is at squared distance 2, (1, 0) and (0, 1) at 5,
    // and (1, 1) at 8 is already outside.
    EXPECT_EQ(changed(edge, clear), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}}));
    BufferedImage away = clear;
    ASSERT_TRUE(away.fill_circle(0xFFFFFFFF, -50, 500, 3));
    ASSERT_TRUE(away.fill_circle(0xFFFFFFFF, std::nan(""), 5, 3));
    ASSERT_TRUE(away.draw_circle(0xFFFFFFFF, 5, 5, 0, std::nan("")));
    // The square of 1e300 overflows a double to infinity, and the circle must still cover the
    // whole picture; this call alone accounts for the 100 changed pixels.
    ASSERT_TRUE(away.fill_circle(0xFFFFFFFF, 5, 5, 1e300));
    EXPECT_EQ(changed(away, clear).size(), 100u);
}

}  // namespace
