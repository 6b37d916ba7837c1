#pragma once
// Screen sharing: the list of screens and windows that can be shared, with their icons and
// thumbnails, and the parameters of a screen or window capture.

#include "vidoz_sdk/vidoz_base.hpp"
#include "vidoz_sdk/vidoz_rtc_types.hpp"

namespace vidoz::rtc {

using view_t = std::uint64_t;

struct SIZE {
    int width = 0;
    int height = 0;
};

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ScreenCaptureParameters {
    VideoDimensions dimensions{1920, 1080};
    int frameRate = 5;
    int bitrate = 0;
    bool captureMouseCursor = true;
    bool windowFocus = false;
    // Owned by the caller during the call.
    const view_t* excludeWindowList = nullptr;
    int excludeWindowCount = 0;
};

struct ScreenCaptureConfiguration {
    bool isCaptureWindow = false;
    std::uint32_t displayId = 0;
    Rectangle screenRect;
    view_t windowId = 0;
    ScreenCaptureParameters params;
    Rectangle regionRect;
};

enum ScreenCaptureSourceType : std::int32_t {
    ScreenCaptureSourceType_Unknown = -1,
    ScreenCaptureSourceType_Window = 0,
    ScreenCaptureSourceType_Screen = 1,
    ScreenCaptureSourceType_Custom = 2,
};

// Packed BGRA pixels, width x height x 4 bytes; an empty image has no buffer.
struct ThumbImageBuffer {
    const char* buffer = nullptr;
    std::uint32_t length = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct ScreenCaptureSourceInfo {
    ScreenCaptureSourceType type = ScreenCaptureSourceType_Unknown;
    view_t sourceId = 0;
    const char* sourceName = nullptr;
    ThumbImageBuffer thumbImage;
    ThumbImageBuffer iconImage;
    const char* processPath = nullptr;
    const char* sourceTitle = nullptr;
    bool primaryMonitor = false;
};

// Valid until release().
class IScreenCaptureSourceList {
  public:
    virtual unsigned int getCount() = 0;
    virtual ScreenCaptureSourceInfo getSourceInfo(unsigned int index) = 0;
    virtual void release() = 0;

  protected:
    virtual ~IScreenCaptureSourceList() = default;
};

}  // namespace vidoz::rtc
