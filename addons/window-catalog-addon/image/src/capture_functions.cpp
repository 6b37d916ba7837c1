// The image library's C functions: each opens a connection of its own to the window server, so
// they run on any thread, several at once; nothing is kept between calls. No exception leaves
// them: a failure is no image.

#include <cstdint>
#include <optional>

#include "img_ptr_buffer.hpp"
#include "window_catalog_image/img_ptr.h"
#include "window_catalog_image/png_image.hpp"
#include "window_server/display_image.hpp"
#include "window_server/window_image.hpp"

namespace {

using window_server::CapturedImage;
using window_server::Connection;

// The image that `capture(connection, id)` takes, if any.
template <class Capture>
std::optional<CapturedImage> taken(Capture capture, std::uint32_t id) {
    const auto connection = Connection::open();
    if (!connection) return std::nullopt;
    return capture(*connection, id);
}

template <class Capture>
ImgPtr encoded(Capture capture, std::uint32_t id, bool with_resize) {
    try {
        const auto image = taken(capture, id);
        if (!image) return {nullptr, 0};
        return window_catalog_image::img_ptr_of(window_catalog_image::png_of(*image, with_resize));
    } catch (...) {
        return {nullptr, 0};
    }
}

}  // namespace

extern "C" ImgPtr get_window_capture(uint32_t window_id, bool with_resize) {
    return encoded(window_server::window_image, window_id, with_resize);
}

extern "C" ImgPtr get_display_capture(uint32_t display_id, bool with_resize) {
    return encoded(window_server::display_image, display_id, with_resize);
}

extern "C" bool window_can_capture(uint32_t window_id) {
    try {
        const auto image = taken(window_server::window_image, window_id);
        return image && image->width != 0;
    } catch (...) {
        return false;
    }
}
