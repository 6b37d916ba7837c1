#pragma once
/* The image library's C functions, which the binding layer calls. An image crosses as PNG
 * bytes in a buffer of malloc's that the receiver copies and then frees (also when len is 0);
 * len 0 means no image. Ids are the window server's: an X window id, a display's id. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ImgPtr {
    uint8_t* ptr;
    uint32_t len;
} ImgPtr;

/* The window's content as PNG at its own size, or drawn to 640 x 360 when with_resize. */
ImgPtr get_window_capture(uint32_t window_id, bool with_resize);
/* The display's image as PNG at its own size, or drawn to 640 x 360 when with_resize. */
ImgPtr get_display_capture(uint32_t display_id, bool with_resize);
/* Whether an image of the window can be taken: one comes back, at least one pixel wide. */
bool window_can_capture(uint32_t window_id);

#ifdef __cplusplus
}
#endif
