/*
 * Wraps the raw BGRA pixels, optionally scales them and encodes them as PNG; a failed step ends in
 * an empty vector.
 */
#include "window_catalog_image/png_image.hpp"

#include "vudo_image_buffer/buffered_image.hpp"

namespace window_catalog_image {

std::vector<std::uint8_t> png_of(const window_server::CapturedImage& image, bool with_resize) {
    using vudo_image_buffer::BufferedImage;
    auto pixels = BufferedImage::from_bgra8_raw_buffer(image.bgra, image.width, image.height);
    if (!pixels) return {};
    if (with_resize) {
        // Each axis has its own factor: 1000 x 1000 gives 0.64 and 0.36.
        pixels = pixels->scale_rate(kThumbnailWidth / image.width, kThumbnailHeight / image.height);
        if (!pixels) return {};
    }
    auto png = pixels->save_to_png_buffer();
    return png ? std::move(*png) : std::vector<std::uint8_t>();
}

}  // namespace window_catalog_image
