/*
 * Both captures pass the C library's result straight to one helper, which turns it into a vector
 * the caller owns.
 */
#include "window_catalog_binding/capture_bytes.hpp"

#include <cstdlib>

#include "window_catalog_image/img_ptr.h"

namespace window_catalog_binding {
namespace {

// Copies the buffer's bytes, then frees it, whatever it holds.
std::vector<std::uint8_t> taken_over(ImgPtr image) {
    std::vector<std::uint8_t> bytes;
    // A zero length or a null pointer leaves the vector empty, which stands for no image.
    if (image.len != 0 && image.ptr) bytes.assign(image.ptr, image.ptr + image.len);
    std::free(image.ptr);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> capture_window_bytes(std::uint32_t window_id, bool with_resize) {
    return taken_over(get_window_capture(window_id, with_resize));
}

std::vector<std::uint8_t> capture_display_bytes(std::uint32_t display_id, bool with_resize) {
    return taken_over(get_display_capture(display_id, with_resize));
}

}  // namespace window_catalog_binding
