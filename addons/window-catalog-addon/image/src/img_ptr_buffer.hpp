#pragma once
// The buffer that carries an image's bytes across to the binding layer.

#include <cstdint>
#include <vector>

#include "window_catalog_image/img_ptr.h"

namespace window_catalog_image {

// The bytes in a buffer of malloc's; {null, 0} for no bytes, for more than a 32-bit length
// holds, or when no buffer can be had.
ImgPtr img_ptr_of(const std::vector<std::uint8_t>& bytes);

}  // namespace window_catalog_image
