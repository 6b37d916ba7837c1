#pragma once
// The windows the interface may offer for sharing: the window server's descriptions that pass
// the catalogue's checks, each as the record its JavaScript object is made from.

#include <cstdint>
#include <string>
#include <vector>

namespace window_catalog_binding {

struct WindowEntry {
    std::int32_t window_id = 0;
    std::int32_t process_id = 0;
    std::uint32_t current_process_id = 0;
    std::string name;
    std::string owner_name;
    double origin_width = 0;
    double origin_height = 0;
    // PNG bytes, or none.
    std::vector<std::uint8_t> image;
    double width = 0;
    double height = 0;
    double x = 0;
    double y = 0;
};

// In the window server's order (topmost first), the windows on layer 0 that can be captured,
// larger than 96 x 96, with a name (empty or not), an owner pid and an owner name; with their
// images (thumbnails when with_resize) when with_image. Empty without a window server.
std::vector<WindowEntry> window_entries(bool with_image, bool with_resize);

}  // namespace window_catalog_binding
