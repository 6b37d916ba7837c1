/*
 * Turns paints into context pixels, and context pixels into what an element shows. paint_into
 * copies image rows into a context's shown bytes, which stay premultiplied BGRA; compose_element
 * samples those bytes at shown_scale over an opaque background and gives RGBA, the order
 * write_png_file encodes. The functions keep no state between calls, so the context's shown bytes
 * are the only link between a paint and a later picture.
 */
#include "pepper_host/element_compose.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace pepper_host {

void paint_into(ContextResource& context, const ImageResource& image, const PaintOperation& paint) {
    // The bounds below are in image coordinates and 64-bit, so sums of 32-bit places and sizes
    // cannot overflow. An image painted at x = -10 with its source at 0 gets left = 10, which
    // lands in context column 0.
    const std::int64_t dx = paint.top_left.x, dy = paint.top_left.y;
    // The source rectangle, clipped to the image and to where it lands in the context.
    const std::int64_t left = std::max<std::int64_t>({paint.source.point.x, 0, -dx});
    const std::int64_t top = std::max<std::int64_t>({paint.source.point.y, 0, -dy});
    const std::int64_t right =
        std::min<std::int64_t>({std::int64_t{paint.source.point.x} + paint.source.size.width,
                                image.width, context.width - dx});
    const std::int64_t bottom =
        std::min<std::int64_t>({std::int64_t{paint.source.point.y} + paint.source.size.height,
                                image.height, context.height - dy});
    // Must come before count, where a negative width would wrap to a huge size. An empty height
    // needs no check, as the loop then does not run.
    if (left >= right) return;
    const bool rgba = image.format == PP_IMAGEDATAFORMAT_RGBA_PREMUL;
    const auto count = static_cast<std::size_t>(right - left);
    for (std::int64_t y = top; y < bottom; ++y) {
        const std::uint8_t* from =
            &image.pixels[static_cast<std::size_t>(y * image.stride + left * 4)];
        std::uint8_t* to =
            &context.shown[static_cast<std::size_t>(((y + dy) * context.width + left + dx) * 4)];
        // Rows in the context's own order go as they are.
        if (!rgba) {
            std::memcpy(to, from, count * 4);
            continue;
        }
        for (std::size_t x = 0; x < count; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
}

std::vector<std::uint8_t> compose_element(std::int32_t width, std::int32_t height,
                                          const ContextResource* context, Rgb background) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t at = 0; at < out.size(); at += 4) {
        out[at] = background[0];
        out[at + 1] = background[1];
        out[at + 2] = background[2];
        out[at + 3] = 255;
    }
    if (!context || context->shown.empty() || !(context->shown_scale > 0.0f)) return out;
    const double scale = context->shown_scale;
    for (std::int32_t y = 0; y < height; ++y) {
        // The half samples at the pixel's centre: at scale 2, y = 1 gives 0.75 and row 0, y = 2
        // gives 1.25 and row 1.
        const auto sy = static_cast<std::int64_t>(std::floor((y + 0.5) / scale));
        // sy never falls as y grows, so the rows left over all stay background.
        if (sy >= context->height) break;
        for (std::int32_t x = 0; x < width; ++x) {
            const auto sx = static_cast<std::int64_t>(std::floor((x + 0.5) / scale));
            if (sx >= context->width) break;
            const std::uint8_t* bgra = &context->shown[(sy * context->width + sx) * 4];
            std::uint8_t* pixel = &out[(static_cast<std::size_t>(y) * width + x) * 4];
            const unsigned uncovered = 255u - bgra[3];
            // Premultiplied source over the opaque background.
            for (int c = 0; c < 3; ++c) {
                const unsigned source = bgra[2 - c];
                // Adding 127 rounds the division to the nearest: source 64 with alpha 128 over 255
                // gives 64 + 32512 / 255 = 191.
                const unsigned value = source + (pixel[c] * uncovered + 127u) / 255u;
                // A colour above its own alpha can push the sum past 255, so it is capped instead
                // of wrapping to a dark value.
                pixel[c] = static_cast<std::uint8_t>(value > 255u ? 255u : value);
            }
        }
    }
    return out;
}

std::optional<std::string> write_png_file(const std::string& path,
                                          const std::vector<std::uint8_t>& rgba, std::int32_t width,
                                          std::int32_t height) {
    auto image = vudo_image_buffer::BufferedImage::from_rgba8_raw_buffer(
        rgba, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    if (!image) return image.error().compact();
    auto png = image->save_to_png_buffer();
    if (!png) return png.error().compact();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png->data()),
               static_cast<std::streamsize>(png->size()));
    // Closing flushes the buffer, so the one check below sees a failure to open, to write or to
    // flush.
    file.close();
    if (!file) return "cannot write " + path;
    return std::nullopt;
}

std::optional<Rgb> parse_rgb(const std::string& text) {
    if (text.size() != 6 || text.find('%') != std::string::npos) return std::nullopt;
    auto bytes = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(text);
    // Keeps the three reads below in range; "FF8000" gives 255, 128 and 0.
    if (!bytes || bytes->size() != 3) return std::nullopt;
    return Rgb{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
}

}  // namespace pepper_host
