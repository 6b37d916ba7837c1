#pragma once
// libpng's error path for our decoder and encoder: libpng reports a failure by calling the
// error function, which records the message and jumps back to the set-up point, so every
// libpng call runs inside a frame that holds nothing with a destructor.

#include <png.h>

#include <cstddef>
#include <cstdio>

namespace vudo_image_buffer::codec {

struct PngErrorText {
    char message[256] = "";
};

// Error function: the message into the PngErrorText handed to png_create_*_struct.
inline void png_error_to_text(png_structp png, png_const_charp message) {
    auto* text = static_cast<PngErrorText*>(png_get_error_ptr(png));
    std::snprintf(text->message, sizeof text->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings change nothing in the result.
inline void png_warning_ignored(png_structp, png_const_charp) {}

}  // namespace vudo_image_buffer::codec
