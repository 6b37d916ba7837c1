#pragma once
// The binding layer's side of an image crossing: the image library's buffer copied into a byte
// vector and freed.

#include <cstdint>
#include <vector>

namespace window_catalog_binding {

// The PNG bytes of the window's (display's) capture, or no bytes when there is no image.
std::vector<std::uint8_t> capture_window_bytes(std::uint32_t window_id, bool with_resize);
std::vector<std::uint8_t> capture_display_bytes(std::uint32_t display_id, bool with_resize);

}  // namespace window_catalog_binding
