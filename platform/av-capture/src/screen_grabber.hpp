#pragma once
// The pixels of one display area of the X server, read through MIT-SHM (XGetImage where the
// server offers no shared memory), with the cursor by XFixes and pressed buttons highlighted.

#include <cstdint>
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

class ScreenGrabber {
  public:
    // A connection of its own; nothing when the server or the display is gone or the area is
    // empty. The crop is clipped to the display.
    static std::unique_ptr<ScreenGrabber> open(std::uint32_t displayID,
                                               const std::optional<CGRect>& crop);
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    const GrabArea& area() const { return area_; }
    // The area now; nothing when the server refuses or is gone.
    std::optional<VideoFrame> grab(bool cursor, bool clicks);

  private:
    ScreenGrabber() = default;
    void drawCursor(VideoFrame& frame);
    void drawClicks(VideoFrame& frame);

    struct Parts;
    std::unique_ptr<Parts> parts_;
    GrabArea area_;
};

}  // namespace av_capture
