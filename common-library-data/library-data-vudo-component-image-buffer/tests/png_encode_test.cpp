// PNG files of save_to_png_buffer, read back by pngcheck, by a python3 reader that knows only
// zlib and the five row filters, and by our own decoder.

#include "image_test_support.hpp"

namespace {

using namespace image_test;

// Encodes pictures and checks the resulting bytes, first through independent readers and then
// against literal header and trailer bytes. The random picture goes to disk for the outside tools,
// while our decoder takes the same buffer from memory. Refusals are recognised by the ident and
// wording in the last error element.
TEST(SavePng, RandomPictureReadByOutsideReaders) {
    const Bytes rgba = pattern_rgba(317, 211, false, 31);
    auto image = BufferedImage::from_rgba8_raw_buffer(rgba, 317, 211);
    ASSERT_TRUE(image);
    auto png = image->save_to_png_buffer();
    ASSERT_TRUE(png) << png.error().detailed();
    // The directory is deleted with this holder, so it must live until random.rgba has been read
    // back.
    const auto dir = temp_dir();
    const std::string file = dir->path() + "/random.png";
    write_file(file, *png);

    const std::string check = sh_output(std::string(PNGCHECK) + " -v " + file);
    EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
    EXPECT_NE(check.find("317 x 211 image, 32-bit RGB+alpha, non-interlaced"), std::string::npos)
        << check;

    const std::string read = sh_output(std::string("python3 ") + PYTHON_PNG_READER + " " + file +
                                       " " + dir->path() + "/random.rgba");
    EXPECT_NE(read.find("size 317 211"), std::string::npos) << read;
    // Only the three chunks: IHDR, one or more IDAT, IEND.
    EXPECT_TRUE(read.starts_with("chunks IHDR IDAT")) << read;
    EXPECT_NE(read.find(" IEND\n"), std::string::npos) << read;
    for (const char* extra : {"tEXt", "gAMA", "pHYs", "sRGB", "tIME", "iCCP"})
        EXPECT_EQ(read.find(extra), std::string::npos);
    // This 3 is the top value of the zlib header's two-bit level field, not level 3 on the 1 to 9
    // scale.
    EXPECT_NE(read.find("zlib-level 3"), std::string::npos)
        << "zlib header names best compression: " << read;
    EXPECT_EQ(read_file(dir->path() + "/random.rgba"), rgba);

    auto back = BufferedImage::from_img_buffer(*png);
    ASSERT_TRUE(back) << back.error().detailed();
    EXPECT_EQ(*back, *image);
}

TEST(SavePng, HeaderBytesAndRefusals) {
    auto image = BufferedImage::from_rgba8_raw_buffer(pattern_rgba(3, 2, false), 3, 2);
    ASSERT_TRUE(image);
    auto png = image->save_to_png_buffer();
    ASSERT_TRUE(png);
    // Signature, IHDR length 13, width 3, height 2, then bit depth 8, colour type 6 (RGBA) and
    // zeros for compression, filter and interlace. The list stops before the checksum.
    const Bytes head{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                     'R',  0,   0,   0,   3,    0,    0,    0,    2, 8, 6, 0,  0,   0};
    // The 12 extra bytes are the IEND chunk, so both comparisons below stay inside the buffer.
    ASSERT_GE(png->size(), head.size() + 12);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), png->begin()));
    // IEND has no data, so its checksum covers only the type and is the same in any PNG.
    const Bytes iend{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(std::equal(iend.begin(), iend.end(), png->end() - 12));

    // PNG does not allow a side of 0, so this must fail instead of giving an empty file.
    auto narrow = BufferedImage::sized(0, 4).save_to_png_buffer();
    ASSERT_FALSE(narrow);
    EXPECT_TRUE(last_text(narrow.error()).ends_with(", [s-BIE]StreamError[e-BIE]"));
    EXPECT_NE(last_text(narrow.error()).find(", png encode error: "), std::string::npos);

    // A matrix whose storage disagrees with its sizes is refused, never read past its end.
    BufferedImage broken = *image;
    // The sizes now claim 3 x 3 = 9 pixels while the storage still holds 6.
    broken.image_matrix.size_row = 3;
    auto refused = broken.save_to_png_buffer();
    ASSERT_FALSE(refused);
    EXPECT_EQ(kind_of(refused.error()), BufferedImageError::StreamError);
    EXPECT_NE(last_text(refused.error()).find("pixel count does not match"), std::string::npos);
}

}  // namespace
