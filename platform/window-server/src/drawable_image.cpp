/*
 * Copies a rectangle of a window or of the root into a BGRA image with four bytes per pixel.
 * capture_area checks the size and the visual, clips the rectangle to the screen, and reads the
 * clipped part through a shared memory segment, or through XGetImage when shared memory cannot be
 * used. Both ways end in copy_pixels, which turns the server's pixel layout into BGRA. The image
 * keeps the size asked for, so the clipped part is written at an offset and the rest stays zero.
 */
#include "drawable_image.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "window_server/xcb_reply.hpp"

namespace window_server {
namespace {

// The largest image a capture makes, as for decoded images: 512 MiB of pixels.
constexpr std::uint64_t kMaxImageBytes = 512ULL << 20;

// Ends an image through Xlib's own destroy call, so every return path below releases it.
struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImageHandle = std::unique_ptr<XImage, ImageDeleter>;

// One colour channel of a pixel, by its mask, scaled to 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // An empty mask would make top zero and the division below fail.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = (1UL << bits) - 1;
    // Adding half of top rounds to the nearest value. For a 5-bit channel top is 31: 16 gives
    // (4080 + 15) / 31 = 132, and 31 gives 255.
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

// Copies the X image into the captured image at (left, top).
void copy_pixels(XImage* source, const Visual* visual, int depth, CapturedImage& image,
                 std::uint32_t left, std::uint32_t top) {
    const unsigned long colour_masks = visual->red_mask | visual->green_mask | visual->blue_mask;
    // At depth 32 the alpha bits are those the colours leave over: colour masks covering 0xffffff
    // leave 0xff000000.
    const unsigned long alpha_mask =
        depth == 32 ? ~colour_masks & 0xffffffffUL : 0;  // a window with an alpha channel
    // With this layout the bytes in memory already stand as blue, green, red and a fourth, so
    // whole rows can be copied without taking pixels apart.
    const bool plain = source->bits_per_pixel == 32 && source->byte_order == LSBFirst &&
                       visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
                       visual->blue_mask == 0xff;
    const auto width = static_cast<std::uint32_t>(source->width);
    for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(source->height); ++y) {
        // Rows are spaced by the width of the captured image, not of the source, which may be a
        // clipped part of it.
        std::uint8_t* out = image.bgra.data() + (std::size_t{top + y} * image.width + left) * 4;
        if (plain) {
            std::memcpy(out, source->data + std::size_t{y} * source->bytes_per_line,
                        std::size_t{width} * 4);
            // Without alpha the fourth byte is only padding, so it is overwritten to make the
            // pixel opaque.
            if (alpha_mask != 0xff000000UL)
                for (std::uint32_t x = 0; x < width; ++x) out[x * 4 + 3] = 255;
            continue;
        }
        for (std::uint32_t x = 0; x < width; ++x, out += 4) {
            const unsigned long pixel = XGetPixel(source, static_cast<int>(x), static_cast<int>(y));
            out[0] = channel(pixel, visual->blue_mask);
            out[1] = channel(pixel, visual->green_mask);
            out[2] = channel(pixel, visual->red_mask);
            out[3] = alpha_mask ? channel(pixel, alpha_mask) : 255;
        }
    }
}

// Where the pixels of one area read go, and where they are taken from.
struct AreaRead {
    int x = 0;
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The offset inside the captured image, above zero when the area starts left of the screen or
    // above it.
    std::uint32_t left = 0;
    std::uint32_t top = 0;
};

// The difference decides what capture_area does next: failed ends the capture, while unavailable
// sends it on to XGetImage.
enum class SharedRead { copied, failed, unavailable };

// The area through a shared memory segment, one copy less for the server. Unavailable when the
// server cannot attach the segment (a server on another machine or in another IPC namespace).
SharedRead read_shared(Connection& connection, const DrawableArea& area, const AreaRead& read,
                       CapturedImage& image) {
    Display* display = connection.display();
    xcb_connection_t* c = connection.xcb();
    // The layout the server gives a Z pixmap of the area (made here, no request).
    XShmSegmentInfo segment{};
    ImageHandle pixels(XShmCreateImage(display, area.visual, static_cast<unsigned>(area.depth),
                                       ZPixmap, nullptr, &segment, read.width, read.height));
    if (!pixels) return SharedRead::unavailable;
    // Sized by bytes_per_line, since a row may be padded beyond its pixels.
    segment.shmid =
        shmget(IPC_PRIVATE, std::size_t(pixels->bytes_per_line) * read.height, IPC_CREAT | 0600);
    if (segment.shmid < 0) return SharedRead::unavailable;
    void* memory = shmat(segment.shmid, nullptr, 0);
    // The segment goes away once both sides have detached it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return SharedRead::unavailable;
    pixels->data = static_cast<char*>(memory);
    SharedRead outcome = SharedRead::unavailable;
    const xcb_shm_seg_t name = xcb_generate_id(c);
    if (xcb_done(connection,
                 xcb_shm_attach_checked(c, name, static_cast<std::uint32_t>(segment.shmid), 0))) {
        // The server has the segment now, so a refusal from here on concerns the area itself and
        // is no reason to give up shared memory.
        outcome = SharedRead::failed;
        const auto got = xcb_answer(
            connection, xcb_shm_get_image_reply,
            xcb_shm_get_image(
                c, static_cast<xcb_drawable_t>(area.drawable), static_cast<std::int16_t>(read.x),
                static_cast<std::int16_t>(read.y), static_cast<std::uint16_t>(read.width),
                static_cast<std::uint16_t>(read.height), ~0U, XCB_IMAGE_FORMAT_Z_PIXMAP, name, 0));
        if (got) {
            copy_pixels(pixels.get(), area.visual, area.depth, image, read.left, read.top);
            outcome = SharedRead::copied;
        }
        xcb_done(connection, xcb_shm_detach_checked(c, name));
    } else if (connection.lost()) {
        // A lost connection says nothing about whether shared memory works, so it must not count
        // as unavailable.
        outcome = SharedRead::failed;
    }
    // The image handle lives until the return, after the memory is unmapped, so it must not keep
    // the old address.
    pixels->data = nullptr;
    shmdt(memory);
    return outcome;
}

}  // namespace

std::optional<CapturedImage> capture_area(Connection& connection, const DrawableArea& area,
                                          int screen_width, int screen_height) {
    if (area.width == 0 || area.height == 0 || !area.visual) return std::nullopt;
    // Widened to 64 bits before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // check.
    if (std::uint64_t{area.width} * area.height * 4 > kMaxImageBytes) return std::nullopt;
    if (area.visual->c_class != TrueColor && area.visual->c_class != DirectColor)
        return std::nullopt;
    // The server refuses to read a window beyond the screen's edges, so only the visible part is
    // asked for. A window 800 wide at root_x -100 on a 1920 wide screen has left 0 and right 700:
    // 700 columns are read from its column 100 and written at column 100 of the image.
    const long left = std::max<long>(area.root_x, 0);
    const long top = std::max<long>(area.root_y, 0);
    const long right = std::min<long>(long{area.root_x} + area.width, screen_width);
    const long bottom = std::min<long>(long{area.root_y} + area.height, screen_height);
    if (right <= left || bottom <= top) return std::nullopt;
    const auto width = static_cast<std::uint32_t>(right - left);
    const auto height = static_cast<std::uint32_t>(bottom - top);

    CapturedImage image;
    image.width = area.width;
    image.height = area.height;
    image.bgra.assign(std::size_t{area.width} * area.height * 4, 0);
    const AreaRead read{area.x + static_cast<int>(left - area.root_x),
                        area.y + static_cast<int>(top - area.root_y),
                        width,
                        height,
                        static_cast<std::uint32_t>(left - area.root_x),
                        static_cast<std::uint32_t>(top - area.root_y)};
    if (connection.shared_memory_images()) {
        switch (read_shared(connection, area, read, image)) {
            case SharedRead::copied:
                return image;
            case SharedRead::failed:
                return std::nullopt;
            case SharedRead::unavailable:
                // Tells the connection that shared memory did not work here, then leaves the
                // switch to read the same area with XGetImage.
                connection.refuse_shared_memory_images();
                break;
        }
    }
    ImageHandle pixels(XGetImage(connection.display(), area.drawable, read.x, read.y, width, height,
                                 AllPlanes, ZPixmap));
    if (!connection.settle() || !pixels) return std::nullopt;
    copy_pixels(pixels.get(), area.visual, area.depth, image, read.left, read.top);
    return image;
}

}  // namespace window_server
