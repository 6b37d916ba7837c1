#pragma once
// The active displays as the records their JavaScript objects are made from; the index in the
// list is given when the objects are made.

#include <cstdint>
#include <expected>
#include <vector>

namespace window_catalog_binding {

struct DisplayInfo {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // PNG bytes, or none.
    std::vector<std::uint8_t> image;
    std::uint32_t display_id = 0;
    std::uint32_t rotation = 0;
    // Whole-number ratio of the mode's pixel width to the bounds width; 1 without a mode.
    std::uint32_t scale_factor = 1;
    bool is_active = false;
    bool is_main = false;
    bool is_builtin = false;
};

// In the window server's order, with images (thumbnails when with_resize) when with_image;
// empty without a window server; the server's error code when it cannot list its displays.
std::expected<std::vector<DisplayInfo>, std::int32_t> display_infos(bool with_image,
                                                                    bool with_resize);

}  // namespace window_catalog_binding
