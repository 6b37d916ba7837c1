// The debug library's image wrapper: a PNG file written and read back, and the file errors.

#include "vudo_image_debugger/buffered_image_native.hpp"

#include <gtest/gtest.h>

#include "outside_png.hpp"
#include "test_support.hpp"

namespace {

using vudo_image_debugger::BufferedImageNative;

TEST(BufferedImageNative, PngFileRoundTripAndFileErrors) {
    const test_support::ScratchDirectory dir;
    auto image = BufferedImageNative::from_bgra8_raw_buffer(
        std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, 1, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(*image->index_xy(0, 1), 0x07060508u);
    ASSERT_TRUE(image->fill_circle(0xFF0000FF, 0.0, 0.0, 0.5));
    const std::string path = dir / "wrapped.png";
    ASSERT_TRUE(image->save_to_png_file(path));
    EXPECT_TRUE(outside_png::pngcheck_passes(path));
    EXPECT_EQ(outside_png::python_read(path).pixels,
              image->buffered_image.image_matrix.element_vec);
    auto read = BufferedImageNative::read_with_result(path);
    ASSERT_TRUE(read) << read.error().detailed();
    EXPECT_EQ(read->buffered_image, image->buffered_image);

    EXPECT_FALSE(BufferedImageNative::read_with_result(dir / "missing.png"));
    EXPECT_FALSE(image->save_to_png_file(dir / "no-such-directory/wrapped.png"));
    // An empty picture cannot be encoded: the file is left alone.
    test_support::write_text(dir / "kept.png", "kept");
    EXPECT_FALSE(BufferedImageNative::sized(0, 0).save_to_png_file(dir / "kept.png"));
    EXPECT_EQ(test_support::read_text(dir / "kept.png"), "kept");
}

}  // namespace
