// The portable anymap family: P1 and P4 bitmaps (1 is black), P2 and P5 gray maps, P3 and P6
// pixel maps, and P7 arbitrary maps with one to four channels. Samples are scaled from the
// header's maximum value to 8 bits with rounding.

#include <cctype>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

namespace {

// Decodes the portable anymap family in two stages. PnmReader walks the bytes with one cursor that
// starts behind the two-byte signature; decode_pnm uses it to fill a PnmHeader, either from P7's
// key and value pairs or from the fixed order of the other kinds. Once the header passes its
// checks, text, packed-bit or binary samples are collected into one vector of 16-bit values, and a
// last loop scales them to RGBA. The order matters, because the cursor must stand just behind the
// header when the samples are read.
class PnmReader {
  public:
    explicit PnmReader(std::span<const std::uint8_t> bytes) : b_(bytes), pos_(2) {}

    // The next white-space separated word of the header, past comments.
    std::optional<std::string> word() {
        for (;;) {
            while (pos_ < b_.size() && std::isspace(b_[pos_])) ++pos_;
            // Stops at the newline, which the next round skips as white space; looping again
            // allows several comment lines in a row.
            if (pos_ < b_.size() && b_[pos_] == '#') {
                while (pos_ < b_.size() && b_[pos_] != '\n') ++pos_;
                continue;
            }
            break;
        }
        std::string out;
        while (pos_ < b_.size() && !std::isspace(b_[pos_]) && out.size() < 64)
            out += static_cast<char>(b_[pos_++]);
        if (out.empty()) return std::nullopt;
        return out;
    }

    std::optional<std::uint64_t> number() {
        auto w = word();
        // Ten digits give at most 9999999999, so v cannot overflow 64 bits.
        if (!w || w->size() > 10) return std::nullopt;
        std::uint64_t v = 0;
        for (const char c : *w) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return v;
    }

    // The single white-space byte that ends a binary header.
    bool end_header() {
        // Takes exactly one byte, since the next may be a sample that happens to equal a
        // white-space code, such as 10.
        if (pos_ >= b_.size() || !std::isspace(b_[pos_])) return false;
        ++pos_;
        return true;
    }

    // The rest of the line, for P7 header values.
    void skip_line() {
        while (pos_ < b_.size() && b_[pos_] != '\n') ++pos_;
    }

    std::span<const std::uint8_t> rest() const { return b_.subspan(pos_); }

  private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_;
};

// maxval stays 1 for bitmaps, whose header has no such field. A P7 header without DEPTH keeps
// depth 0 and is refused by the depth check.
struct PnmHeader {
    std::uint64_t width = 0, height = 0, depth = 0, maxval = 1;
    bool bitmap = false;
    bool ascii = false;
};

// Adding half of maxval before dividing rounds to nearest: 1 of 2 gives (255 + 1) / 2 = 128.
// maxval must not be 0.
std::uint8_t scale(std::uint64_t v, std::uint64_t maxval) {
    if (v >= maxval) return 255;
    return static_cast<std::uint8_t>((v * 255 + maxval / 2) / maxval);
}

}  // namespace

// The caller must pass at least the two signature bytes, because the second one selects the kind
// before any length check.
DecodeResult decode_pnm(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    const auto fail = [](std::string m) { return decoding_failed(ImageFormat::Pnm, std::move(m)); };
    const char kind = static_cast<char>(bytes[1]);
    PnmReader r(bytes);
    PnmHeader h;
    if (kind == '7') {
        for (;;) {
            auto key = r.word();
            if (!key) return fail("PAM header truncated");
            if (*key == "ENDHDR") break;
            // Its value is free text and not a number, so the whole line is passed over.
            if (*key == "TUPLTYPE") {
                r.skip_line();
                continue;
            }
            auto value = r.number();
            if (!value) return fail("PAM header value invalid: " + *key);
            if (*key == "WIDTH")
                h.width = *value;
            else if (*key == "HEIGHT")
                h.height = *value;
            else if (*key == "DEPTH")
                h.depth = *value;
            else if (*key == "MAXVAL")
                h.maxval = *value;
            else
                return fail("PAM header key unknown: " + *key);
        }
        if (h.depth < 1 || h.depth > 4)
            return fail("PAM depth unsupported: " + std::to_string(h.depth));
    } else {
        h.bitmap = kind == '1' || kind == '4';
        h.ascii = kind >= '1' && kind <= '3';
        h.depth = (kind == '3' || kind == '6') ? 3 : 1;
        auto w = r.number();
        auto ht = r.number();
        if (!w || !ht) return fail("PNM size invalid");
        h.width = *w;
        h.height = *ht;
        if (!h.bitmap) {
            auto m = r.number();
            if (!m) return fail("PNM maximum value invalid");
            h.maxval = *m;
        }
    }
    // Keeps each sample within 16 bits and the divisor in scale above 0.
    if (h.maxval < 1 || h.maxval > 65535)
        return fail("PNM maximum value out of range: " + std::to_string(h.maxval));
    // Samples are held as 16-bit values, up to four a pixel, beside the RGBA result.
    if (auto ok = check_dimensions(ImageFormat::Pnm, h.width, h.height, limits, 8); !ok)
        return DecodeFail(std::move(ok.error()));
    if (!h.ascii && !r.end_header()) return fail("PNM header not ended by white space");
    // Neither product can wrap: check_dimensions has already accepted width * height * 8, and
    // depth is at most 4.
    const std::uint64_t pixels = h.width * h.height;
    const std::uint64_t samples = pixels * h.depth;
    std::vector<std::uint16_t> values;
    values.reserve(samples);
    if (h.ascii) {
        for (std::uint64_t k = 0; k < samples; ++k) {
            auto v = r.number();
            if (!v || *v > h.maxval) return fail("PNM sample missing or out of range");
            // Inverts the bit so that black becomes 0 and white becomes 1, which scale later turns
            // into 0 and 255.
            values.push_back(static_cast<std::uint16_t>(h.bitmap ? (*v ? 0 : 1) : *v));
        }
    } else if (h.bitmap) {
        // Each bitmap row is padded to whole bytes: a width of 10 takes 2 bytes.
        const std::uint64_t row = (h.width + 7) / 8;
        const auto data = r.rest();
        // Divides instead of multiplying row by height; the lower bound of 1 covers a width of 0.
        if (data.size() / std::max<std::uint64_t>(row, 1) < h.height)
            return fail("PNM pixel data truncated");
        // The leftmost pixel is the highest bit. For x = 10 that is byte 1 of the row, shifted
        // right by 7 - 2 = 5.
        for (std::uint64_t y = 0; y < h.height; ++y)
            for (std::uint64_t x = 0; x < h.width; ++x)
                values.push_back(((data[y * row + x / 8] >> (7 - x % 8)) & 1) ? 0 : 1);
    } else {
        // Samples take two bytes, high byte first, as soon as maxval exceeds 255.
        const std::uint64_t size = h.maxval > 255 ? 2 : 1;
        const auto data = r.rest();
        if (data.size() / size < samples) return fail("PNM pixel data truncated");
        for (std::uint64_t k = 0; k < samples; ++k) {
            const std::uint64_t v = size == 2 ? be16(data.data() + 2 * k) : data[k];
            if (v > h.maxval) return fail("PNM sample above the maximum value");
            values.push_back(static_cast<std::uint16_t>(v));
        }
    }
    DecodedRgba out = rgba_canvas(h.width, h.height);
    const std::uint16_t* v = values.data();
    const std::uint64_t maxval = h.bitmap ? 1 : h.maxval;
    for (std::uint64_t p = 0; p < pixels; ++p) {
        std::uint8_t* o = out.rgba.data() + p * 4;
        const bool gray = h.depth <= 2;
        o[0] = scale(v[0], maxval);
        o[1] = gray ? o[0] : scale(v[1], maxval);
        o[2] = gray ? o[0] : scale(v[2], maxval);
        // With two or four channels the last one is alpha. At maxval 255 the gray and alpha pair
        // 100, 50 becomes 100, 100, 100, 50.
        o[3] = (h.depth == 2 || h.depth == 4) ? scale(v[h.depth - 1], maxval) : 255;
        v += h.depth;
    }
    return out;
}

}  // namespace vudo_image_buffer::codec
