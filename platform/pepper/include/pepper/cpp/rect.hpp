#pragma once
// Points, sizes and rectangles of the page and of images, in whole pixels.

#include <cstdint>

#include "pepper/pepper_abi.h"

namespace pp {

class Point {
  public:
    Point() : point_{0, 0} {}
    Point(std::int32_t x, std::int32_t y) : point_{x, y} {}
    Point(const PP_Point& point) : point_(point) {}  // NOLINT: the C value converts freely

    std::int32_t x() const { return point_.x; }
    std::int32_t y() const { return point_.y; }
    const PP_Point& pp_point() const { return point_; }

  private:
    PP_Point point_;
};

class Size {
  public:
    Size() : size_{0, 0} {}
    // A side below 0 is taken as 0.
    Size(std::int32_t width, std::int32_t height)
        : size_{width < 0 ? 0 : width, height < 0 ? 0 : height} {}
    Size(const PP_Size& size) : Size(size.width, size.height) {}  // NOLINT

    std::int32_t width() const { return size_.width; }
    std::int32_t height() const { return size_.height; }
    bool IsEmpty() const { return size_.width == 0 || size_.height == 0; }
    const PP_Size& pp_size() const { return size_; }

  private:
    PP_Size size_;
};

class Rect {
  public:
    Rect() : rect_{{0, 0}, {0, 0}} {}
    Rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
        : rect_{{x, y}, Size(width, height).pp_size()} {}
    Rect(const PP_Rect& rect)
        : Rect(rect.point.x, rect.point.y, rect.size.width, rect.size.height) {}  // NOLINT

    std::int32_t x() const { return rect_.point.x; }
    std::int32_t y() const { return rect_.point.y; }
    std::int32_t width() const { return rect_.size.width; }
    std::int32_t height() const { return rect_.size.height; }
    Point point() const { return Point(rect_.point); }
    Size size() const { return Size(rect_.size); }
    const PP_Rect& pp_rect() const { return rect_; }

  private:
    PP_Rect rect_;
};

}  // namespace pp
