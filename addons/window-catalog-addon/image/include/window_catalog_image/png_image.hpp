#pragma once
// Captured pixels as the PNG bytes the catalogue hands on: at their own size, or stretched to
// the thumbnail size whatever their aspect.

#include <cstdint>
#include <vector>

#include "window_server/captured_image.hpp"

namespace window_catalog_image {

inline constexpr double kThumbnailWidth = 640;
inline constexpr double kThumbnailHeight = 360;

// The PNG file (8-bit RGBA), or no bytes when the pixels cannot be scaled or encoded.
std::vector<std::uint8_t> png_of(const window_server::CapturedImage& image, bool with_resize);

}  // namespace window_catalog_image
