#pragma once
// A rectangle of the screen: root-relative corner and size, in pixels.

namespace window_server {

struct Bounds {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

}  // namespace window_server
