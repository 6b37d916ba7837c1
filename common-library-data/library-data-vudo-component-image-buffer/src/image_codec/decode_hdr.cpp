// Radiance RGBE: the text header up to its empty line, the resolution line of the standard
// orientation "-Y <height> +X <width>", then each scanline flat or run-length encoded per
// channel. Samples are linear and clamped to [0, 1]. Our own reader, because a truncated run
// must end the decode, not spin on missing bytes.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

namespace {

// The next header line without its line end, or nothing at the end of the bytes.
std::optional<std::string_view> next_line(std::span<const std::uint8_t> b, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < b.size() && b[pos] != '\n') ++pos;
    if (pos >= b.size() || pos - start > 4096) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(b.data() + start), pos++ - start);
}

// One scanline of width RGBE quadruples at pos.
bool read_scanline(std::span<const std::uint8_t> b, std::size_t& pos, std::uint64_t width,
                   std::uint8_t* out) {
    const bool rle = width >= 8 && width < 32768 && b.size() - pos >= 4 && b[pos] == 2 &&
                     b[pos + 1] == 2 && ((std::uint64_t{b[pos + 2]} << 8) | b[pos + 3]) == width &&
                     !(b[pos + 2] & 0x80);
    if (!rle) {
        if ((b.size() - pos) / 4 < width) return false;
        std::copy_n(b.data() + pos, width * 4, out);
        pos += width * 4;
        return true;
    }
    pos += 4;
    for (int channel = 0; channel < 4; ++channel) {
        std::uint64_t x = 0;
        while (x < width) {
            if (pos >= b.size()) return false;
            std::uint64_t count = b[pos++];
            if (count > 128) {
                count -= 128;
                if (count > width - x || pos >= b.size()) return false;
                const std::uint8_t value = b[pos++];
                for (; count > 0; --count)
                    out[4 * x++ + static_cast<std::uint64_t>(channel)] = value;
            } else {
                if (count == 0 || count > width - x || count > b.size() - pos) return false;
                for (; count > 0; --count)
                    out[4 * x++ + static_cast<std::uint64_t>(channel)] = b[pos++];
            }
        }
    }
    return true;
}

}  // namespace

DecodeResult decode_hdr(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    const auto fail = [](std::string m) { return decoding_failed(ImageFormat::Hdr, std::move(m)); };
    std::size_t pos = 0;
    for (;;) {
        auto line = next_line(bytes, pos);
        if (!line) return fail("Radiance header truncated");
        if (line->empty()) break;
        if (line->starts_with("FORMAT=") && *line != "FORMAT=32-bit_rle_rgbe") {
            return DecodeFail(DecodeFailure{FailureCategory::Unsupported, ImageFormat::Hdr,
                                            "Radiance format unsupported: " + std::string(*line)});
        }
    }
    auto resolution = next_line(bytes, pos);
    if (!resolution) return fail("Radiance resolution line missing");
    unsigned long h = 0, w = 0;
    char tail = 0;
    const std::string text(*resolution);
    if (std::sscanf(text.c_str(), "-Y %lu +X %lu%c", &h, &w, &tail) != 2) {
        return DecodeFail(DecodeFailure{FailureCategory::Unsupported, ImageFormat::Hdr,
                                        "Radiance orientation unsupported: " + text});
    }
    const std::uint64_t width = w, height = h;
    if (auto ok = check_dimensions(ImageFormat::Hdr, width, height, limits); !ok)
        return DecodeFail(std::move(ok.error()));
    DecodedRgba out = rgba_canvas(width, height);
    std::vector<std::uint8_t> rgbe(width * 4);
    for (std::uint64_t y = 0; y < height; ++y) {
        if (!read_scanline(bytes, pos, width, rgbe.data()))
            return fail("Radiance scanline truncated or damaged at row " + std::to_string(y));
        std::uint8_t* o = out.rgba.data() + y * width * 4;
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::uint8_t* q = rgbe.data() + 4 * x;
            const float scale = q[3] ? std::ldexp(1.0f, int{q[3]} - 136) : 0.0f;
            for (int k = 0; k < 3; ++k)
                o[4 * x + static_cast<std::uint64_t>(k)] =
                    unit_to_byte(static_cast<float>(q[k]) * scale);
            o[4 * x + 3] = 255;
        }
    }
    return out;
}

}  // namespace vudo_image_buffer::codec
