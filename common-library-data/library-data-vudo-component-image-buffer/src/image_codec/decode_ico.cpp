// ICO: the directory's largest entry (then the deepest), decoded as the PNG or the BMP it
// holds. A BMP entry is a bitmap without file header whose height counts its colour rows and
// the rows of its 1-bit transparency mask; below 32 bits a pixel the mask sets the alpha.

#include <cstring>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

// Picks one directory entry of an ICO and hands it, with the limits, to another decoder. A PNG
// entry goes to decode_png unchanged. A bitmap entry is copied behind a newly built file header
// for decode_bmp, and its transparency mask is then applied to the decoded pixels. The mask's
// position is worked out from the entry's own header, palette and colour rows.
DecodeResult decode_ico(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    const auto fail = [](std::string m) { return decoding_failed(ImageFormat::Ico, std::move(m)); };
    if (bytes.size() < 6) return fail("ICO directory truncated");
    const std::uint64_t count = le16(bytes.data() + 4);
    if (count == 0 || bytes.size() < 6 + 16 * count)
        return fail("ICO directory truncated or empty");
    std::uint64_t best = 0, best_area = 0, best_bpp = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint8_t* e = bytes.data() + 6 + 16 * k;
        // A size byte of 0 stands for 256.
        const std::uint64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bpp = le16(e + 6);
        // Area decides first, then depth; on a full tie the earlier entry stays.
        if (k == 0 || w * h > best_area || (w * h == best_area && bpp > best_bpp)) {
            best = k;
            best_area = w * h;
            best_bpp = bpp;
        }
    }
    const std::uint8_t* e = bytes.data() + 6 + 16 * best;
    const std::uint64_t size = le32(e + 8), offset = le32(e + 12);
    // The offset is tested first, since the subtraction would wrap for an offset past the end.
    if (offset > bytes.size() || size > bytes.size() - offset)
        return fail("ICO entry outside the file");
    const auto entry = bytes.subspan(offset, size);
    if (entry.size() >= 8 && std::memcmp(entry.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return decode_png(entry, limits);
    if (entry.size() < 40) return fail("ICO bitmap header truncated");
    const std::uint32_t header = le32(entry.data());
    const auto width = static_cast<std::int32_t>(le32(entry.data() + 4));
    const auto doubled = static_cast<std::int32_t>(le32(entry.data() + 8));
    const std::uint32_t bpp = le16(entry.data() + 14);
    const std::uint32_t used = le32(entry.data() + 32);
    if (header < 40 || header > entry.size() || width <= 0 || doubled <= 0 || doubled % 2 != 0 ||
        bpp == 0 || bpp > 32) {
        return fail("ICO bitmap header invalid");
    }
    const std::uint64_t height = static_cast<std::uint64_t>(doubled) / 2;
    // A count of 0 means the full palette: 4 bits a pixel give 16 entries, 64 bytes.
    const std::uint64_t palette = bpp <= 8 ? 4 * (used ? used : (1u << bpp)) : 0;
    const std::uint64_t color_row =
        (std::uint64_t{bpp} * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
    // One bit a pixel, padded to 4 bytes: a width of 33 takes 8 bytes.
    const std::uint64_t mask_row = (static_cast<std::uint64_t>(width) + 31) / 32 * 4;
    const std::uint64_t mask_at = header + palette + color_row * height;
    // A bitmap file made of a file header and the entry with its height halved.
    std::vector<std::uint8_t> bmp(14 + entry.size());
    bmp[0] = 'B';
    bmp[1] = 'M';
    const auto put32 = [&](std::size_t at, std::uint64_t v) {
        for (int k = 0; k < 4; ++k)
            bmp[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    put32(2, bmp.size());
    // Pixel data starts after the 14-byte file header, the bitmap header and the palette: 14 + 40
    // + 64 = 118 for a 4-bit entry with a full palette.
    put32(10, 14 + header + palette);
    std::memcpy(bmp.data() + 14, entry.data(), entry.size());
    // Overwrites the copied height, so decode_bmp sees the colour rows alone and the mask is left
    // as trailing bytes.
    put32(14 + 8, height);
    auto decoded = decode_bmp(bmp, limits);
    if (!decoded) return decoded;
    // 32-bit entries keep the alpha that decode_bmp returned.
    if (bpp < 32) {
        if (mask_at + mask_row * height > entry.size())
            return fail("ICO transparency mask truncated");
        for (std::uint64_t y = 0; y < height; ++y) {
            // The mask is stored bottom-up while the decoded rows run top-down, so y = 0 takes the
            // last mask row.
            const std::uint8_t* row = entry.data() + mask_at + (height - 1 - y) * mask_row;
            for (std::uint64_t x = 0; x < static_cast<std::uint64_t>(width); ++x) {
                // The highest bit is the leftmost pixel: x = 10 is bit 5 of byte 1. A set bit
                // makes the pixel transparent.
                if ((row[x / 8] >> (7 - x % 8)) & 1)
                    decoded->rgba[(y * static_cast<std::uint64_t>(width) + x) * 4 + 3] = 0;
            }
        }
    }
    return decoded;
}

}  // namespace vudo_image_buffer::codec
