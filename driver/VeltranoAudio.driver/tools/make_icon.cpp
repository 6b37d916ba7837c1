// Draws the device's icon (a loop arrow around a sound wave, on a rounded square) and writes it
// as an icns file of two PNG images: 128 x 128 ('ic07') and 32 x 32 ('icp5').
//
//   veltrano_make_icon <output.icns>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void append_be32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void append_chunk(std::string& png, const char* type, const std::string& data) {
    append_be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    append_be32(png,
                static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                 static_cast<uInt>(body.size()))));
}

// The colour of a point of the unit square, as RGBA with coverage from 4 x 4 samples.
std::uint32_t pixel(int x, int y, int size) {
    int red = 0, green = 0, blue = 0, alpha = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double u = (x + (sx + 0.5) / 4.0) / size * 2.0 - 1.0;  // -1 .. 1
            const double v = (y + (sy + 0.5) / 4.0) / size * 2.0 - 1.0;
            // Rounded square: |u|,|v| within 0.9 with corners of radius 0.3.
            const double du = std::max(std::fabs(u) - 0.6, 0.0);
            const double dv = std::max(std::fabs(v) - 0.6, 0.0);
            if (std::hypot(du, dv) > 0.3) continue;
            int r = 40 + static_cast<int>(40 * (v + 1)), g = 70 + static_cast<int>(30 * (v + 1)),
                b = 170;
            const double radius = std::hypot(u, v);
            const double angle = std::atan2(v, u);
            const bool ring = radius > 0.52 && radius < 0.66 && angle > -2.6;
            // The arrow head at the ring's open end.
            const double hx = std::cos(-2.6) * 0.59, hy = std::sin(-2.6) * 0.59;
            const bool head = std::fabs(u - hx) + std::fabs(v - hy - 0.1) < 0.16 && v < hy + 0.12;
            // The wave: five bars whose heights follow a sine.
            bool bar = false;
            for (int i = 0; i < 5; ++i) {
                const double centre = -0.32 + i * 0.16;
                const double height = 0.12 + 0.22 * std::fabs(std::sin(1.1 * i + 0.6));
                if (std::fabs(u - centre) < 0.045 && std::fabs(v) < height) bar = true;
            }
            if (ring || head || bar) r = g = b = 245;
            red += r, green += g, blue += b, alpha += 255;
        }
    return static_cast<std::uint32_t>(red / 16) << 24 |
           static_cast<std::uint32_t>(green / 16) << 16 |
           static_cast<std::uint32_t>(blue / 16) << 8 | static_cast<std::uint32_t>(alpha / 16);
}

std::string png_of_size(int size) {
    std::string rows;
    for (int y = 0; y < size; ++y) {
        rows.push_back('\0');  // filter: none
        for (int x = 0; x < size; ++x) append_be32(rows, pixel(x, y, size));
    }
    uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                  9) != Z_OK)
        return {};
    packed.resize(packed_size);
    std::string header;
    append_be32(header, static_cast<std::uint32_t>(size));
    append_be32(header, static_cast<std::uint32_t>(size));
    header += std::string("\x08\x06\x00\x00\x00",
                          5);  // 8 bits, RGBA, deflate, no filter set, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", packed);
    append_chunk(png, "IEND", "");
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrano_make_icon <output.icns>\n");
        return 2;
    }
    std::string elements;
    for (const auto& [type, size] : {std::pair{"ic07", 128}, std::pair{"icp5", 32}}) {
        const std::string png = png_of_size(size);
        if (png.empty()) return 1;
        elements += type;
        append_be32(elements, static_cast<std::uint32_t>(png.size() + 8));
        elements += png;
    }
    std::string icns = "icns";
    append_be32(icns, static_cast<std::uint32_t>(elements.size() + 8));
    icns += elements;
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(icns.data(), static_cast<std::streamsize>(icns.size()));
    return out ? 0 : 1;
}
