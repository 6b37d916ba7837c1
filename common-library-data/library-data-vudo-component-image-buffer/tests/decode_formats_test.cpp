// Pictures made by Debian's encoders in every supported format decode to the pixels that
// ImageMagick reads from the same file (its rgba: output); OpenEXR and QOI files come from
// those libraries' own writers. Damaged, truncated, oversize and unknown inputs fail with the
// kind the failure calls for.

#include <ImfRgbaFile.h>
#include <qoi.h>

#include <algorithm>
#include <cstring>

#include "image_test_support.hpp"

namespace {

using namespace image_test;
using K = BufferedImageError;

constexpr std::uint64_t kW = 23, kH = 17;

struct FormatCase {
    const char* file;
    // The shell command that makes the file from src.png (alpha) or opaque.png in the
    // directory; empty for files the test writes itself.
    std::string make;
    int tolerance;  // per channel, against the ImageMagick reading
    // Options of that reading: Radiance samples are linear and are read as they are.
    std::string read = "";
};

const std::string kConvert = IMAGEMAGICK;

std::vector<FormatCase> format_cases() {
    const std::string c = kConvert + " ";
    return {
        {"rgba.png", c + "src.png -interlace PNG rgba.png", 0},
        {"palette.png", c + "src.png -colors 40 PNG8:palette.png", 0},
        {"deep.png", c + "src.png -depth 16 PNG64:deep.png", 1},
        {"gray.png", c + "opaque.png -colorspace Gray PNG:gray.png", 0},
        {"photo.jpg", "cjpeg -quality 90 opaque.ppm > photo.jpg", 2},
        {"gray.jpg", "cjpeg -grayscale opaque.ppm > gray.jpg", 2},
        {"frame.gif", c + "src.png -channel A -threshold 50% +channel frame.gif", 0},
        {"lossless.webp", "cwebp -quiet -lossless -exact src.png -o lossless.webp", 0},
        {"lossy.webp", "cwebp -quiet -q 80 src.png -o lossy.webp", 2},
        {"lzw.tif", c + "opaque.png -compress lzw lzw.tif", 0},
        {"zip.tif", c + "opaque.png lzw2.tif && tiffcp -c zip lzw2.tif zip.tif", 0},
        {"rgb.bmp", c + "opaque.png BMP3:rgb.bmp", 0},
        {"rgba.bmp", c + "src.png BMP:rgba.bmp", 0},
        {"icon.ico", c + "src.png icon.ico", 0},
        {"large.ico", c + "src.png -sample 256x256! large.ico", 0},
        {"radiance.hdr", c + "opaque.png radiance.hdr", 1, "-set colorspace sRGB"},
        {"plain.pbm", c + "opaque.png -monochrome -compress none plain.pbm", 0},
        {"plain.pgm", c + "opaque.png -colorspace Gray -compress none plain.pgm", 0},
        {"plain.ppm", c + "opaque.png -compress none plain.ppm", 0},
        {"raw.pbm", c + "opaque.png -monochrome raw.pbm", 0},
        {"raw.pgm", c + "opaque.png -colorspace Gray raw.pgm", 0},
        {"raw.ppm", c + "opaque.png raw.ppm", 0},
        {"deep.ppm", c + "opaque.png -depth 16 deep.ppm", 1},
        {"alpha.pam", c + "src.png alpha.pam", 0},
        {"plain.dds", c + "src.png -define dds:compression=none plain.dds", 0},
        {"bc1.dds", c + "opaque.png -define dds:compression=dxt1 bc1.dds", 4},
        {"bc2.dds", c + "src.png -define dds:compression=dxt3 bc2.dds", 4},
        {"bc3.dds", c + "src.png -define dds:compression=dxt5 bc3.dds", 4},
        {"pixels.ff", "", 1},
        {"pixels.exr", "", 0},
        {"pixels.qoi", "", 0},
    };
}

class DecodeFormats : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir();
        src_ = pattern_rgba(kW, kH, false);
        opaque_ = pattern_rgba(kW, kH, true);
        write_file(at("src.png"),
                   *BufferedImage::from_rgba8_raw_buffer(src_, kW, kH)->save_to_png_buffer());
        write_file(at("opaque.png"),
                   *BufferedImage::from_rgba8_raw_buffer(opaque_, kW, kH)->save_to_png_buffer());
        ASSERT_EQ(sh("cd " + dir_->path() + " && " + kConvert + " opaque.png opaque.ppm"), 0);
        for (const FormatCase& f : format_cases()) {
            if (!f.make.empty()) {
                ASSERT_EQ(sh("cd " + dir_->path() + " && " + f.make), 0) << f.make;
            }
        }
        // farbfeld from ImageMagick's 16-bit samples of the picture.
        ASSERT_EQ(
            sh("cd " + dir_->path() + " && " + kConvert + " src.png -depth 16 rgba:pixels.raw16"),
            0);
        Bytes ff{'f', 'a', 'r', 'b', 'f', 'e', 'l', 'd', 0, 0, 0, kW, 0, 0, 0, kH};
        const Bytes raw16 = read_file(at("pixels.raw16"));
        ff.insert(ff.end(), raw16.begin(), raw16.end());
        write_file(at("pixels.ff"), ff);
        // OpenEXR's writer, half-float samples of the 8-bit values.
        {
            std::vector<Imf::Rgba> halves;
            for (std::size_t k = 0; k < src_.size(); k += 4) {
                const auto unit = [&](std::size_t i) {
                    return static_cast<float>(src_[i]) / 255.0f;
                };
                halves.emplace_back(unit(k), unit(k + 1), unit(k + 2), unit(k + 3));
            }
            Imf::RgbaOutputFile exr(at("pixels.exr").c_str(), kW, kH, Imf::WRITE_RGBA);
            exr.setFrameBuffer(halves.data(), 1, kW);
            exr.writePixels(kH);
        }
        qoi_desc desc{kW, kH, 4, QOI_SRGB};
        int len = 0;
        void* qoi = qoi_encode(src_.data(), &desc, &len);
        ASSERT_NE(qoi, nullptr);
        write_file(at("pixels.qoi"),
                   Bytes(static_cast<std::uint8_t*>(qoi), static_cast<std::uint8_t*>(qoi) + len));
        std::free(qoi);
    }
    static void TearDownTestSuite() { delete dir_; }

  public:
    static std::string at(const std::string& name) { return dir_->path() + "/" + name; }

    // ImageMagick's reading of the file as 8-bit RGBA, or the written pixels for the files
    // whose writers are the libraries themselves.
    static Bytes oracle(const std::string& name, const std::string& read) {
        if (name == "pixels.exr" || name == "pixels.qoi") return src_;
        if (name == "pixels.ff") {
            EXPECT_EQ(sh("cd " + dir_->path() + " && " + kConvert +
                         " src.png -depth 8 rgba:pixels.ff.rgba"),
                      0);
        } else {
            EXPECT_EQ(sh("cd " + dir_->path() + " && " + kConvert + " '" + name + "[0]' " + read +
                         " -depth 8 rgba:" + name + ".rgba"),
                      0);
        }
        return read_file(at(name + ".rgba"));
    }

  protected:
    static TempDir* dir_;
    static Bytes src_, opaque_;
};

TempDir* DecodeFormats::dir_ = nullptr;
Bytes DecodeFormats::src_;
Bytes DecodeFormats::opaque_;

// The first pixel that differs by more than the tolerance in a channel; pixels transparent in
// both agree whatever their colour.
std::string first_difference(const Bytes& got, const Bytes& want, int tolerance) {
    if (got.size() != want.size())
        return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
    for (std::size_t p = 0; p < got.size(); p += 4) {
        if (got[p + 3] == 0 && want[p + 3] == 0) continue;
        for (int k = 0; k < 4; ++k) {
            if (std::abs(int(got[p + k]) - int(want[p + k])) > tolerance) {
                return "pixel " + std::to_string(p / 4) + " channel " + std::to_string(k) + ": " +
                       std::to_string(got[p + k]) + " against " + std::to_string(want[p + k]);
            }
        }
    }
    return "";
}

// The checks that every format's file goes through, each given the case and the file's bytes.

void gives_the_reference_pixels(const FormatCase& f, const Bytes& bytes) {
    auto image = BufferedImage::from_img_buffer(bytes);
    EXPECT_TRUE(image) << image.error().detailed();
    if (!image) return;
    const std::uint64_t side = std::string(f.file) == "large.ico" ? 256 : 0;
    EXPECT_EQ(image->image_matrix.size_column, side ? side : kW);
    EXPECT_EQ(image->image_matrix.size_row, side ? side : kH);
    EXPECT_EQ(first_difference(image->img_rgba_raw_buffer(), DecodeFormats::oracle(f.file, f.read),
                               f.tolerance),
              "");
}

void header_limits_come_before_decoding(const FormatCase& f, const Bytes& bytes) {
    const std::uint32_t side = std::string(f.file) == "large.ico" ? 256 : kW;
    EXPECT_TRUE(BufferedImage::from_img_buffer_size_limited(bytes, side));
    for (const std::uint32_t limit : {side - 1, 0u}) {
        auto refused = BufferedImage::from_img_buffer_size_limited(bytes, limit);
        EXPECT_FALSE(refused) << limit;
        if (refused) continue;
        EXPECT_EQ(kind_of(refused.error()), K::SizeLimited) << last_text(refused.error());
        EXPECT_NE(last_text(refused.error()).find(", image decode error: Limits("),
                  std::string::npos);
    }
}

void truncated_inputs_are_decode_errors(const FormatCase&, const Bytes& bytes) {
    const Bytes half(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    auto cut = BufferedImage::from_img_buffer(half);
    EXPECT_FALSE(cut);
    if (cut) return;
    EXPECT_EQ(kind_of(cut.error()), K::DecodeError) << last_text(cut.error());
    EXPECT_NE(last_text(cut.error()).find(", from_img_buffer error: Decoding("), std::string::npos);
    const Bytes signature_only(bytes.begin(), bytes.begin() + 16);
    auto bare = BufferedImage::from_img_buffer(signature_only);
    EXPECT_FALSE(bare);
    if (bare) return;
    EXPECT_EQ(kind_of(bare.error()), K::DecodeError) << last_text(bare.error());
}

// Where each format's structure can be broken: a chunk checksum, a table, a header field
// the decoder checks. Damage to plain samples changes pixels and is no error in any format.
void damage(const std::string& file, Bytes& b) {
    const auto find = [&](std::string_view what) {
        const Bytes bytes(what.begin(), what.end());
        const auto at = std::search(b.begin(), b.end(), bytes.begin(), bytes.end());
        EXPECT_NE(at, b.end()) << what;
        return std::min(static_cast<std::size_t>(at - b.begin()), b.size() - 32);
    };
    const std::string ext = file.substr(file.rfind('.') + 1);
    if (ext == "png") b[find("IDAT") + 6] ^= 0x55;  // IDAT checksum no longer matches
    if (ext == "jpg")
        std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(find("\xff\xc4") + 5), 16,
                    0xFF);                                   // Huffman counts
    if (ext == "gif") std::fill_n(b.end() - 40, 36, 0xFF);   // LZW codes of the last rows
    if (ext == "webp") std::fill_n(b.begin() + 20, 8, 0);    // VP8L or VP8 frame header
    if (ext == "tif") std::fill_n(b.begin() + 4, 4, 0xFF);   // first directory outside the file
    if (ext == "bmp") b[14] = 0xEE;                          // bitmap header size
    if (ext == "ico") std::fill_n(b.begin() + 18, 4, 0xFF);  // entry offset outside the file
    if (ext == "hdr") b[find("+X 23\n") + 7] = 0;            // a run count of 0
    if (ext == "pbm" || ext == "pgm" || ext == "ppm" || ext == "pam") b[3] = 'x';  // size or key
    if (ext == "ff") b[9] = 1;                               // width past the pixel data
    if (ext == "dds") b[4] = 0;                              // header size
    if (ext == "exr") std::fill_n(b.begin() + 8, 12, 0xFF);  // attribute names
    if (ext == "qoi") b[12] = 9;                             // channel count
}

void damaged_structures_are_decode_errors(const FormatCase& f, const Bytes& original) {
    Bytes bytes = original;
    damage(f.file, bytes);
    auto out = BufferedImage::from_img_buffer(bytes);
    EXPECT_FALSE(out);
    if (out) return;
    EXPECT_EQ(kind_of(out.error()), K::DecodeError) << last_text(out.error());
}

// Random byte changes and cuts, a fixed sequence per file: each decode ends with a picture or
// an error that names its kind, and (under the sanitizers) touches no byte it does not own.
void mutated_inputs_end_in_a_picture_or_a_kind(const FormatCase&, const Bytes& original) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 60; ++round) {
        Bytes bytes = original;
        const int changes = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < changes; ++k)
            bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
        if (round % 3 == 0) bytes.resize(8 + rng() % (bytes.size() - 8));
        auto out = BufferedImage::from_img_buffer(bytes);
        if (!out) {
            EXPECT_TRUE(kind_of(out.error())) << last_text(out.error());
        }
        auto limited = BufferedImage::from_img_buffer_size_limited(bytes, 64);
        if (!limited) {
            EXPECT_TRUE(kind_of(limited.error())) << last_text(limited.error());
        }
    }
}

struct FormatCheck {
    const char* name;
    void (*run)(const FormatCase&, const Bytes&);
};

class DecodeFormatChecks : public DecodeFormats,
                           public ::testing::WithParamInterface<FormatCheck> {};

TEST_P(DecodeFormatChecks, OverEveryFormat) {
    for (const FormatCase& f : format_cases()) {
        SCOPED_TRACE(f.file);
        GetParam().run(f, read_file(at(f.file)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    DecodeFormats, DecodeFormatChecks,
    ::testing::Values(
        FormatCheck{"EveryFormatGivesTheReferencePixels", gives_the_reference_pixels},
        FormatCheck{"HeaderLimitsComeBeforeDecoding", header_limits_come_before_decoding},
        FormatCheck{"TruncatedInputsAreDecodeErrors", truncated_inputs_are_decode_errors},
        FormatCheck{"DamagedStructuresAreDecodeErrors", damaged_structures_are_decode_errors},
        FormatCheck{"MutatedInputsEndInAPictureOrAKind",
                    mutated_inputs_end_in_a_picture_or_a_kind}),
    [](const ::testing::TestParamInfo<FormatCheck>& info) { return std::string(info.param.name); });

TEST_F(DecodeFormats, UnknownAndUnsupportedFormats) {
    ASSERT_EQ(sh("cd " + dir_->path() + " && " + kConvert + " src.png picture.tga"), 0);
    const Bytes avif{0,   0,   0, 0x1C, 'f', 't', 'y', 'p', 'a', 'v',
                     'i', 'f', 0, 0,    0,   0,   'a', 'v', 'i', 'f'};
    const std::string text = "plain text, no picture";
    for (const Bytes& input :
         {read_file(at("picture.tga")), avif, Bytes(text.begin(), text.end()), Bytes{}}) {
        auto out = BufferedImage::from_img_buffer(input);
        ASSERT_FALSE(out);
        EXPECT_TRUE(last_text(out.error()).ends_with(", [s-BIE]UnknownFormat[e-BIE]"))
            << last_text(out.error());
        EXPECT_NE(last_text(out.error()).find(", from_img_buffer error: Unsupported("),
                  std::string::npos);
        auto limited = BufferedImage::from_img_buffer_size_limited(input, 1000);
        ASSERT_FALSE(limited);
        EXPECT_EQ(kind_of(limited.error()), K::UnknownFormat);
    }
}

Bytes png_of(std::uint64_t w, std::uint64_t h) {
    return *BufferedImage::from_rgba8_raw_buffer(pattern_rgba(w, h, false), w, h)
                ->save_to_png_buffer();
}

TEST(DecodeLimits, SideLimitAndHugeHeader) {
    EXPECT_TRUE(BufferedImage::from_img_buffer_size_limited(png_of(100, 100), 100));
    for (const auto& [w, h] : {std::pair{101, 50}, {50, 101}}) {
        auto out = BufferedImage::from_img_buffer_size_limited(png_of(w, h), 100);
        ASSERT_FALSE(out);
        EXPECT_TRUE(last_text(out.error()).ends_with(", [s-BIE]SizeLimited[e-BIE]"));
    }
    EXPECT_FALSE(BufferedImage::from_img_buffer_size_limited(png_of(1, 1), 0));

    // A PNG whose header claims 60000 x 60000 (14.4 GB of RGBA) is refused at its header.
    Bytes png = png_of(1, 1);
    const std::uint8_t side[4] = {0, 0, 0xEA, 0x60};
    std::memcpy(png.data() + 16, side, 4);
    std::memcpy(png.data() + 20, side, 4);
    const std::uint32_t crc = static_cast<std::uint32_t>(std::stoul(sh_output(
        "python3 -c \"import zlib,sys; print(zlib.crc32(bytes.fromhex(sys.argv[1])))\" " + [&] {
            std::string hex;
            for (int k = 12; k < 29; ++k) hex += fmt_hex(png[static_cast<std::size_t>(k)]);
            return hex;
        }())));
    for (int k = 0; k < 4; ++k)
        png[29 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    auto huge = BufferedImage::from_img_buffer(png);
    ASSERT_FALSE(huge);
    EXPECT_EQ(kind_of(huge.error()), K::SizeLimited) << last_text(huge.error());
    EXPECT_NE(last_text(huge.error()).find("60000 x 60000"), std::string::npos);
}

}  // namespace
