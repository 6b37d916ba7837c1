// The pixel matrix's worked values: gray weights, channel orders, accessor bounds, the raw
// constructors' errors and the identity texts.

#include "radeviva_image_matrix/image_buffer_matrix.hpp"

#include <gtest/gtest.h>

#include "radeviva_image_matrix/image_color_value.hpp"

namespace {

using radeviva_image_matrix::ImageBufferMatrix;
using radeviva_image_matrix::ImageColorValue;
using radeviva_image_matrix::ImageColorValueMethod;

// Keeps the order of the error's elements, so tests can address them by index.
std::vector<std::string> texts(const vizuzaror_base::CrateError& e) {
    std::vector<std::string> out;
    for (const auto& element : e.elements()) out.push_back(element->debug_text(false));
    return out;
}

bool ends_with(const std::string& text, std::string_view tail) { return text.ends_with(tail); }

// The pure channels give 75, 149 and 29, which sum to 253, while white gives 255: rounding each
// channel before adding would not pass. The last two rows differ only in alpha and share 141.
TEST(ImageBufferMatrix, GrayWeightsIgnoreAlpha) {
    const struct {
        std::uint8_t r, g, b, a, gray;
    } cases[] = {
        {255, 255, 255, 255, 255}, {255, 0, 0, 255, 75},      {0, 255, 0, 255, 149},
        {0, 0, 255, 255, 29},      {100, 150, 200, 255, 141}, {100, 150, 200, 0, 141},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> rgba{c.r, c.g, c.b, c.a};
        auto m = ImageBufferMatrix::from_rgba8_raw_buffer(rgba, 1, 1);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->img_gray_raw_buffer(), std::vector<std::uint8_t>{c.gray})
            << int(c.r) << "," << int(c.g);
    }
}

TEST(ImageBufferMatrix, BgraAndRgbaOrders) {
    const std::vector<std::uint8_t> bgra{10, 20, 30, 40};
    auto m = ImageBufferMatrix::from_bgra8_raw_buffer(bgra, 1, 1);
    ASSERT_TRUE(m);
    // Red 30, green 20, blue 10 and alpha 40 are 1E, 14, 0A and 28 in hex, packed with red in the
    // top byte whatever the input order.
    EXPECT_EQ(m->element_vec[0], 0x1E140A28u);
    EXPECT_EQ(m->img_rgba_raw_buffer(), (std::vector<std::uint8_t>{30, 20, 10, 40}));
    EXPECT_EQ(m->img_bgra_raw_buffer(), bgra);
}

TEST(ImageBufferMatrix, RawConstructorErrors) {
    // A 2 x 3 image at four bytes a pixel needs 24 bytes, so 23 is one short.
    const std::vector<std::uint8_t> bytes(23);
    auto bad = ImageBufferMatrix::from_rgba8_raw_buffer(bytes, 2, 3);
    ASSERT_FALSE(bad);
    ASSERT_EQ(bad.error().size(), 1u);
    EXPECT_TRUE(
        ends_with(texts(bad.error())[0], ", raw buffer size not match: 23, width: 2, height: 3"));
    EXPECT_NE(texts(bad.error())[0].find("image_matrix_vision/image_buffer_matrix.cpp:"),
              std::string::npos);

    // A width and height whose byte count wraps 64 bits never match a buffer.
    auto wrapped = ImageBufferMatrix::from_rgba8_raw_buffer({}, std::uint64_t{1} << 62, 4);
    // 2^62 x 4 pixels x 4 bytes is 2^66, which wraps to 0 and would equal the length of the empty
    // buffer.
    ASSERT_FALSE(wrapped);
    EXPECT_NE(texts(wrapped.error())[0].find("raw buffer size not match: 0"), std::string::npos);

    // Zero width needs zero bytes, so the length matches and the failure is the other one: a
    // matrix without elements.
    auto empty = ImageBufferMatrix::from_rgba8_raw_buffer({}, 0, 5);
    ASSERT_FALSE(empty);
    EXPECT_TRUE(
        ends_with(texts(empty.error())[0], "element_vec empty: row: 5, column: 0, element: 0"));

    // Eight bytes make the two pixels of a 2 x 1 image. The table's entry 4 is past the last
    // channel index 3, so the lookup comes back empty.
    const std::vector<std::uint8_t> two(8, 1);
    auto table = ImageBufferMatrix::from_indexed_raw_buffer(two, 2, 1, {0, 1, 4, 3});
    ASSERT_FALSE(table);
    // The first element holds the source position, the second the text of the empty option.
    ASSERT_EQ(table.error().size(), 2u);
    EXPECT_NE(texts(table.error())[0].find("image_buffer_matrix.cpp:"), std::string::npos);
    EXPECT_TRUE(ends_with(texts(table.error())[1], ", Option<u8> value_unwrap_position is empty"));
}

TEST(ImageBufferMatrix, SizedAndAccessorBounds) {
    // sized accepts a zero side and keeps both sizes, while empty_sized refuses the same
    // arguments.
    const ImageBufferMatrix zero = ImageBufferMatrix::sized(0, 5);
    EXPECT_EQ(zero.size_column, 0u);
    EXPECT_EQ(zero.size_row, 5u);
    EXPECT_FALSE(ImageBufferMatrix::empty_sized(0, 5));
    // Row 3 of 5 exists but is zero wide, so the answer is an empty row and not a failure.
    ASSERT_TRUE(zero.index_height(3));
    EXPECT_TRUE(zero.index_height(3)->empty());
    EXPECT_EQ(zero.index_xy(0, 0), nullptr);

    auto m = ImageBufferMatrix::empty_sized(4, 3);
    ASSERT_TRUE(m);
    // In a 4 x 3 matrix the last of 12 elements is x = 3, y = 2, which is read back below.
    m->element_vec.back() = 7;
    // Offset 4 exists in storage as the start of row 1, so x must be checked against the width and
    // not just the storage length.
    EXPECT_EQ(m->index_xy(4, 0), nullptr);
    EXPECT_FALSE(m->index_height(3));
    ASSERT_NE(m->index_xy(3, 2), nullptr);
    EXPECT_EQ(*m->index_xy(3, 2), 7u);
    *m->index_xy_mut(1, 1) = 9;
    // Storage runs row by row: y x width + x is 1 x 4 + 1 = 5.
    EXPECT_EQ(m->element_vec[5], 9u);
    // The largest row number times the width wraps in 64 bits, so the bound must hold without
    // trusting that product.
    EXPECT_FALSE(m->index_height(std::numeric_limits<std::uint64_t>::max()));
    // A matrix whose storage is shorter than its sizes answers nothing past the storage.
    m->element_vec.resize(6);
    // Row 1 spans elements 4 to 7 but only six remain, so the row is refused whole and not cut
    // short.
    EXPECT_FALSE(m->index_height(1));
    // 2^40 x 2^40 is 2^80 elements, more than 64 bits can count.
    EXPECT_FALSE(ImageBufferMatrix::empty_sized(std::uint64_t{1} << 40, std::uint64_t{1} << 40));
}

// Compares whole literals, so moving or renaming the module means changing these texts together
// with the code, including the number after the colon.
TEST(ImageBufferMatrix, IdentityTexts) {
    EXPECT_EQ(ImageBufferMatrix::struct_name(), "ImageBufferMatrix");
    EXPECT_EQ(ImageBufferMatrix::module_path(),
              "crate_radeviva_component_image_matrix::common::crossed_shared_radeviva_component_"
              "image_matrix::image_matrix_vision::image_buffer_matrix");
    EXPECT_EQ(ImageBufferMatrix::source_path(),
              "common-library-data/library-data-radeviva-component-image-matrix/src/common/"
              "crossed_shared_radeviva_component_image_matrix/image_matrix_vision/"
              "image_buffer_matrix:12");
}

TEST(ImageColorValue, PaletteAndAlpha) {
    // Alpha 128 is 0x80 and replaces only the lowest byte; the red channel above it stays FF.
    EXPECT_EQ(ImageColorValueMethod::transparent(ImageColorValue::Red, 128), 0xFF000080u);
    const auto all = ImageColorValueMethod::default_enum_vector();
    // The size is asserted before all[12] is read. Both ends and one middle entry pin the order of
    // the list, not just its length.
    ASSERT_EQ(all.size(), 19u);
    EXPECT_EQ(all.front(), ImageColorValue::Transparent);
    EXPECT_EQ(all.back(), ImageColorValue::MidGray);
    EXPECT_EQ(static_cast<std::uint32_t>(all[12]), 0xFF6B68FFu);
}

}  // namespace
