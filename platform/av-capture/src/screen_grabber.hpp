#pragma once
// The pixels of one display area of the X server, read through MIT-SHM (XGetImage where the
// server offers no shared memory), with the cursor by XFixes and pressed buttons highlighted.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

#include "av_capture/capture_input.hpp"

namespace av_capture {

struct GrabArea {
    int x = 0;  // root-relative
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Why an area cannot be read: for once (the server refused a request); for good (the display is
// not active or does not hold the area, or the server is gone); or there is nothing to read (a
// crop outside the display).
enum class GrabFailure { refused, displayGone, emptyArea };

class ScreenGrabber {
  public:
    // A connection of its own; displayGone when the server or the display is gone, emptyArea
    // when the crop, clipped to the display, is empty.
    static std::expected<std::unique_ptr<ScreenGrabber>, GrabFailure> open(
        std::uint32_t displayID, const std::optional<CGRect>& crop);
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    const GrabArea& area() const { return area_; }
    // The area now.
    std::expected<VideoFrame, GrabFailure> grab(bool cursor, bool clicks);

  private:
    ScreenGrabber() = default;
    // After a failed read: whether the display still shows the area.
    bool displayHoldsArea();
    void drawCursor(VideoFrame& frame);
    void drawClicks(VideoFrame& frame);

    struct Parts;
    std::unique_ptr<Parts> parts_;
    GrabArea area_;
};

}  // namespace av_capture
