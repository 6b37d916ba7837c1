/*
 * Reads the pixels of one display from the X server and cuts them to a fixed area, with the
 * pointer and a click ring drawn in on request. open() looks the display up and settles the area
 * once; grab() then fetches the whole display on each call and cuts the area out of it. The
 * drawing steps ask the server for the pointer's place in root coordinates, and subtract first the
 * display's corner and then the area's to reach a place in the frame.
 */
#include "screen_grabber.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cmath>

#include "window_server/connection.hpp"
#include "window_server/display_image.hpp"
#include "window_server/display_list.hpp"
#include "window_server/pipe_signal_hold.hpp"

namespace av_capture {
namespace {

// The ring drawn around the pointer while a button is down.
constexpr int kClickRadius = 18;
constexpr int kClickWidth = 4;

// Lays a colour over one BGRA pixel by straight alpha and leaves the fourth byte alone. At alpha
// 180, green 200 over 100 gives (200 * 180 + 100 * 75) / 255 = 170.
void blend(std::uint8_t* pixel, std::uint8_t b, std::uint8_t g, std::uint8_t r, unsigned alpha) {
    pixel[0] = static_cast<std::uint8_t>((b * alpha + pixel[0] * (255 - alpha)) / 255);
    pixel[1] = static_cast<std::uint8_t>((g * alpha + pixel[1] * (255 - alpha)) / 255);
    pixel[2] = static_cast<std::uint8_t>((r * alpha + pixel[2] * (255 - alpha)) / 255);
}

}  // namespace

struct ScreenGrabber::Parts {
    std::unique_ptr<window_server::Connection> connection;
    std::uint32_t display = 0;
    GrabArea display_area;
    bool xfixes = false;
};

// Defined here because the unique_ptr to Parts can only be destroyed where Parts is complete.
ScreenGrabber::~ScreenGrabber() = default;

std::expected<std::unique_ptr<ScreenGrabber>, GrabFailure> ScreenGrabber::open(
    std::uint32_t displayID, const std::optional<CGRect>& crop) {
    const window_server::PipeSignalHold hold;
    auto connection = window_server::Connection::open();
    if (!connection) return std::unexpected(GrabFailure::displayGone);
    const auto displays = window_server::active_display_list(*connection);
    if (!displays) return std::unexpected(GrabFailure::displayGone);
    const auto found =
        std::ranges::find(*displays, displayID, &window_server::DisplayDescription::id);
    if (found == displays->end()) return std::unexpected(GrabFailure::displayGone);
    std::unique_ptr<ScreenGrabber> grabber(new ScreenGrabber());
    grabber->parts_ = std::make_unique<Parts>();
    Parts& p = *grabber->parts_;
    p.display = displayID;
    p.display_area = GrabArea{static_cast<int>(found->bounds.x), static_cast<int>(found->bounds.y),
                              static_cast<std::uint32_t>(found->bounds.width),
                              static_cast<std::uint32_t>(found->bounds.height)};
    // Unlike display_area, which lies in root coordinates, this area counts from the display's own
    // corner.
    GrabArea area{0, 0, p.display_area.width, p.display_area.height};
    if (crop) {
        // Rounding outwards keeps partly covered pixels: x 10.4 with width 20.2 gives 10 to 31, so
        // 21 columns. Using left and top as the lower bounds below keeps the sizes from going
        // negative; a crop starting at 2000 on a 1280 wide display gives 1280 to 1280, an empty
        // area.
        const double left = std::clamp(std::floor(crop->x), 0.0, double(area.width));
        const double top = std::clamp(std::floor(crop->y), 0.0, double(area.height));
        const double right = std::clamp(std::ceil(crop->x + crop->width), left, double(area.width));
        const double bottom =
            std::clamp(std::ceil(crop->y + crop->height), top, double(area.height));
        area = GrabArea{static_cast<int>(left), static_cast<int>(top),
                        static_cast<std::uint32_t>(right - left),
                        static_cast<std::uint32_t>(bottom - top)};
    }
    if (area.width == 0 || area.height == 0) return std::unexpected(GrabFailure::emptyArea);
    grabber->area_ = area;
    int event_base = 0, error_base = 0;
    p.xfixes = XFixesQueryExtension(connection->display(), &event_base, &error_base);
    // Moved only now, since the extension query above still uses the local pointer.
    p.connection = std::move(connection);
    return grabber;
}

// Fetches the display list afresh, so a display removed or shrunk since open() is noticed. A list
// that cannot be read counts as a display that is gone.
bool ScreenGrabber::displayHoldsArea() {
    const auto displays = window_server::active_display_list(*parts_->connection);
    if (!displays) return false;
    const auto found =
        std::ranges::find(*displays, parts_->display, &window_server::DisplayDescription::id);
    return found != displays->end() && found->bounds.width >= area_.x + area_.width &&
           found->bounds.height >= area_.y + area_.height;
}

std::expected<VideoFrame, GrabFailure> ScreenGrabber::grab(bool cursor, bool clicks) {
    const window_server::PipeSignalHold hold;
    Parts& p = *parts_;
    auto image = window_server::display_image(*p.connection, p.display);
    // The cut below reads up to the area's far edges, so a smaller image must be turned away
    // before it.
    if (!image || image->width < area_.x + area_.width || image->height < area_.y + area_.height)
        return std::unexpected(displayHoldsArea() ? GrabFailure::refused
                                                  : GrabFailure::displayGone);
    VideoFrame frame;
    frame.width = area_.width;
    frame.height = area_.height;
    // With the check above, equal sizes also mean that the area starts at 0,0, so the buffer can
    // be moved instead of copied.
    if (area_.width == image->width && area_.height == image->height) {
        frame.bgra = std::move(image->bgra);
    } else {
        frame.bgra.resize(std::size_t{area_.width} * area_.height * 4);
        // Copies row by row, as the image's rows are longer than the frame's. For an area at
        // 100,50 in a 1280 wide image, the first row starts at byte (50 * 1280 + 100) * 4 =
        // 256400.
        for (std::uint32_t row = 0; row < area_.height; ++row)
            std::copy_n(
                image->bgra.data() + ((std::size_t{row} + area_.y) * image->width + area_.x) * 4,
                std::size_t{area_.width} * 4,
                frame.bgra.data() + std::size_t{row} * area_.width * 4);
    }
    // The ring goes in first so that the pointer lies on top of it.
    if (clicks) drawClicks(frame);
    if (cursor && p.xfixes) drawCursor(frame);
    return frame;
}

void ScreenGrabber::drawCursor(VideoFrame& frame) {
    Display* display = parts_->connection->display();
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    // An image may have arrived even if settle() reports failure, so it is freed here too. The
    // frame then simply stays without a pointer.
    if (!parts_->connection->settle() || !cursor) {
        if (cursor) XFree(cursor);
        return;
    }
    // The hotspot sits at the pointer's position, so its offset leads back to the image's corner.
    // The result is negative when the image begins left of the frame; the loops skip such pixels.
    const int left = cursor->x - cursor->xhot - parts_->display_area.x - area_.x;
    const int top = cursor->y - cursor->yhot - parts_->display_area.y - area_.y;
    for (int y = 0; y < cursor->height; ++y) {
        const int fy = top + y;
        if (fy < 0 || fy >= static_cast<int>(frame.height)) continue;
        for (int x = 0; x < cursor->width; ++x) {
            const int fx = left + x;
            if (fx < 0 || fx >= static_cast<int>(frame.width)) continue;
            // Premultiplied ARGB, one pixel per long.
            const unsigned long argb = cursor->pixels[y * cursor->width + x];
            const unsigned alpha = (argb >> 24) & 0xff;
            if (alpha == 0) continue;
            std::uint8_t* pixel = frame.bgra.data() + (std::size_t(fy) * frame.width + fx) * 4;
            for (int c = 0; c < 3; ++c) {
                const unsigned colour = (argb >> (8 * c)) & 0xff;
                // The colour already carries its alpha, so only the frame's pixel is scaled: 128
                // at alpha 128 over 200 gives 128 + 99 = 227.
                pixel[c] = static_cast<std::uint8_t>(colour + pixel[c] * (255 - alpha) / 255);
            }
        }
    }
    XFree(cursor);
}

void ScreenGrabber::drawClicks(VideoFrame& frame) {
    Display* display = parts_->connection->display();
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned mask = 0;
    const Bool found = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x,
                                     &root_y, &win_x, &win_y, &mask);
    if (!parts_->connection->settle() || !found) return;
    // Only the first three buttons count; X reports wheel steps as buttons 4 and 5, which draw no
    // ring.
    if (!(mask & (Button1Mask | Button2Mask | Button3Mask))) return;
    const int cx = root_x - parts_->display_area.x - area_.x;
    const int cy = root_y - parts_->display_area.y - area_.y;
    // Squared radii spare a square root: the ring takes squared distances from 14 * 14 = 196 to 18
    // * 18 = 324.
    const int outer = kClickRadius * kClickRadius;
    const int inner = (kClickRadius - kClickWidth) * (kClickRadius - kClickWidth);
    // The bounds are clipped to the frame, so a pointer at column -5 still draws columns 0 to 13,
    // and one far outside draws nothing.
    for (int y = std::max(0, cy - kClickRadius);
         y <= std::min(static_cast<int>(frame.height) - 1, cy + kClickRadius); ++y)
        for (int x = std::max(0, cx - kClickRadius);
             x <= std::min(static_cast<int>(frame.width) - 1, cx + kClickRadius); ++x) {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d > outer || d < inner) continue;
            blend(frame.bgra.data() + (std::size_t(y) * frame.width + x) * 4, 0, 200, 255, 180);
        }
}

}  // namespace av_capture
