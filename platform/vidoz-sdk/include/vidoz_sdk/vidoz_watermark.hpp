#pragma once
// A video watermark: a PNG image placed on the local video, by rectangles for the two
// orientations or by ratios of the video's size.

#include "vidoz_sdk/vidoz_screen_capture.hpp"

namespace vidoz::rtc {

struct WatermarkRatio {
    float xRatio = 0;
    float yRatio = 0;
    float widthRatio = 0;
};

enum WATERMARK_FIT_MODE {
    FIT_MODE_COVER_POSITION = 0,
    FIT_MODE_USE_IMAGE_RATIO = 1,
};

struct WatermarkOptions {
    bool visibleInPreview = true;
    Rectangle positionInLandscapeMode;
    Rectangle positionInPortraitMode;
    WatermarkRatio watermarkRatio;
    WATERMARK_FIT_MODE mode = FIT_MODE_COVER_POSITION;
};

}  // namespace vidoz::rtc
