// DirectDraw Surface, first surface only: uncompressed pixels described by channel masks, and
// the block-compressed BC1 (DXT1), BC2 (DXT3) and BC3 (DXT5) formats.

#include <bit>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

namespace {

// Decodes the first surface of a DDS to 8-bit RGBA along one of two paths, chosen by the pixel
// format flags. Compressed data goes block by block through color_block, after which
// explicit_alpha or interpolated_alpha overwrites the alpha, so the colour step must come first.
// Uncompressed pixels are split into channels by masked. Each path compares the data length with
// the image size before its loop, and the loops read without further checks.
constexpr std::size_t kDataOffset = 128;
constexpr std::uint32_t kPfAlphaPixels = 0x1;
constexpr std::uint32_t kPfFourCc = 0x4;

struct Rgb {
    std::uint32_t r, g, b;
};

Rgb from_565(std::uint16_t c) {
    const std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // The top bits are repeated in the low ones so that the full range is reached: 31 becomes 255,
    // and 16 becomes 128 | 4 = 132.
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The 16 colours of a BC1 colour block, alpha 255 or 0 for the transparent entry.
void color_block(const std::uint8_t* block, bool four_always, std::uint8_t out[16][4]) {
    const std::uint16_t c0 = le16(block), c1 = le16(block + 2);
    const Rgb a = from_565(c0), b = from_565(c1);
    std::uint8_t palette[4][4] = {{std::uint8_t(a.r), std::uint8_t(a.g), std::uint8_t(a.b), 255},
                                  {std::uint8_t(b.r), std::uint8_t(b.g), std::uint8_t(b.b), 255}};
    // In BC1 the order of the two stored colours selects the mode; BC2 and BC3 use four colours
    // regardless. With red values 255 and 0, the two added entries get 170 and 85.
    if (four_always || c0 > c1) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t x = (&a.r)[k], y = (&b.r)[k];
            palette[2][k] = static_cast<std::uint8_t>((2 * x + y) / 3);
            palette[3][k] = static_cast<std::uint8_t>((x + 2 * y) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        // Entry 3 is not written here: it keeps the zeros of the initializer and is the
        // transparent black one.
        for (int k = 0; k < 3; ++k)
            palette[2][k] = static_cast<std::uint8_t>(((&a.r)[k] + (&b.r)[k]) / 2);
        palette[2][3] = 255;
    }
    // Two bits a texel, lowest first, row by row: texel 5 uses bits 10 and 11.
    const std::uint32_t indexes = le32(block + 4);
    for (int p = 0; p < 16; ++p) {
        const std::uint8_t* c = palette[(indexes >> (2 * p)) & 3];
        for (int k = 0; k < 4; ++k) out[p][k] = c[k];
    }
}

void explicit_alpha(const std::uint8_t* block, std::uint8_t out[16][4]) {
    // Four bits a texel, low half of each byte first; the factor 17 maps 15 to 255. Texel 3 is the
    // high half of byte 1.
    for (int p = 0; p < 16; ++p)
        out[p][3] = static_cast<std::uint8_t>(((block[p / 2] >> (4 * (p % 2))) & 15) * 17);
}

void interpolated_alpha(const std::uint8_t* block, std::uint8_t out[16][4]) {
    const std::uint32_t a0 = block[0], a1 = block[1];
    std::uint32_t values[8] = {a0, a1};
    // The order of the end values selects the mode. 70 and 0 give six steps between them, 60 down
    // to 10; 0 and 50 give four steps, 10 to 40, plus fixed 0 and 255.
    if (a0 > a1) {
        for (std::uint32_t i = 2; i < 8; ++i) values[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
    } else {
        for (std::uint32_t i = 2; i < 6; ++i) values[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // The 3-bit indexes cross byte borders (texel 2 uses bits 6 to 8), so the six bytes are joined
    // into one number first.
    std::uint64_t bits = 0;
    for (int k = 0; k < 6; ++k) bits |= std::uint64_t{block[2 + k]} << (8 * k);
    for (int p = 0; p < 16; ++p)
        out[p][3] = static_cast<std::uint8_t>(values[(bits >> (3 * p)) & 7]);
}

// A masked channel of an uncompressed pixel scaled to 8 bits.
std::uint8_t masked(std::uint32_t pixel, std::uint32_t mask) {
    // An empty mask would make max 0 and the division below undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = (std::uint64_t{mask} >> shift);
    // Adding max / 2 rounds to nearest: mask 0xF800 and pixel 0x8000 give 16 of 31, and (4080 +
    // 15) / 31 is 132. The product is 64-bit because a wide mask times 255 does not fit in 32.
    return static_cast<std::uint8_t>(((std::uint64_t{(pixel & mask) >> shift}) * 255 + max / 2) /
                                     max);
}

}  // namespace

DecodeResult decode_dds(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    const auto fail = [](std::string m) { return decoding_failed(ImageFormat::Dds, std::move(m)); };
    // The fixed-offset header reads below all lie within these 128 bytes.
    if (bytes.size() < kDataOffset) return fail("DDS header truncated");
    if (le32(bytes.data() + 4) != 124 || le32(bytes.data() + 76) != 32)
        return fail("DDS header size invalid");
    const std::uint64_t height = le32(bytes.data() + 12);
    const std::uint64_t width = le32(bytes.data() + 16);
    // The limits must pass before rgba_canvas allocates for a size taken from the file.
    if (auto ok = check_dimensions(ImageFormat::Dds, width, height, limits); !ok)
        return DecodeFail(std::move(ok.error()));
    const std::uint32_t pf_flags = le32(bytes.data() + 80);
    const auto data = bytes.subspan(kDataOffset);
    DecodedRgba out = rgba_canvas(width, height);
    if (pf_flags & kPfFourCc) {
        const std::uint32_t four_cc = le32(bytes.data() + 84);
        int kind = 0;
        if (four_cc == le32(reinterpret_cast<const std::uint8_t*>("DXT1"))) kind = 1;
        if (four_cc == le32(reinterpret_cast<const std::uint8_t*>("DXT3"))) kind = 2;
        if (four_cc == le32(reinterpret_cast<const std::uint8_t*>("DXT5"))) kind = 3;
        if (kind == 0) {
            return DecodeFail(DecodeFailure{FailureCategory::Unsupported, ImageFormat::Dds,
                                            "DDS compression unsupported"});
        }
        const std::uint64_t block_size = kind == 1 ? 8 : 16;
        // Partial blocks at the edges are stored whole, so a width of 5 takes 2 blocks.
        const std::uint64_t bw = (width + 3) / 4, bh = (height + 3) / 4;
        // Dividing the available size avoids a product that could overflow, and the lower bound of
        // 1 avoids dividing by zero.
        if (data.size() / block_size / std::max<std::uint64_t>(bw, 1) < bh)
            return fail("DDS block data truncated");
        for (std::uint64_t by = 0; by < bh; ++by)
            for (std::uint64_t bx = 0; bx < bw; ++bx) {
                const std::uint8_t* block = data.data() + (by * bw + bx) * block_size;
                std::uint8_t texels[16][4];
                // BC2 and BC3 blocks hold 8 bytes of alpha before the colour half.
                color_block(block + (kind == 1 ? 0 : 8), kind != 1, texels);
                if (kind == 2) explicit_alpha(block, texels);
                if (kind == 3) interpolated_alpha(block, texels);
                for (int p = 0; p < 16; ++p) {
                    const std::uint64_t x = bx * 4 + static_cast<std::uint64_t>(p % 4);
                    const std::uint64_t y = by * 4 + static_cast<std::uint64_t>(p / 4);
                    // Edge blocks also carry texels outside the image, which have no place in the
                    // output.
                    if (x >= width || y >= height) continue;
                    std::uint8_t* o = out.rgba.data() + (y * width + x) * 4;
                    for (int k = 0; k < 4; ++k) o[k] = texels[p][k];
                }
            }
        return out;
    }
    const std::uint32_t bits = le32(bytes.data() + 88);
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail("DDS pixel size unsupported: " + std::to_string(bits));
    // The alpha mask counts only if the flags announce alpha; otherwise it is 0 and the pixels
    // become opaque.
    const std::uint32_t masks[4] = {le32(bytes.data() + 92), le32(bytes.data() + 96),
                                    le32(bytes.data() + 100),
                                    (pf_flags & kPfAlphaPixels) ? le32(bytes.data() + 104) : 0};
    const std::uint64_t pixel_bytes = bits / 8;
    if (data.size() / pixel_bytes / std::max<std::uint64_t>(width, 1) < height)
        return fail("DDS pixel data truncated");
    for (std::uint64_t p = 0; p < width * height; ++p) {
        const std::uint8_t* in = data.data() + p * pixel_bytes;
        std::uint32_t pixel = 0;
        // Bytes are joined lowest first, the order the masks refer to.
        for (std::uint64_t k = 0; k < pixel_bytes; ++k) pixel |= std::uint32_t{in[k]} << (8 * k);
        std::uint8_t* o = out.rgba.data() + p * 4;
        o[0] = masked(pixel, masks[0]);
        // With neither a green nor a blue mask the pixel has a single channel, which is repeated
        // to give grey.
        o[1] = masks[1] || masks[2] ? masked(pixel, masks[1]) : o[0];
        o[2] = masks[1] || masks[2] ? masked(pixel, masks[2]) : o[0];
        o[3] = masks[3] ? masked(pixel, masks[3]) : 255;
    }
    return out;
}

}  // namespace vudo_image_buffer::codec
