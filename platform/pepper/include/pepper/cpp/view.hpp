#pragma once
// The state of an instance's element as one view change reported it.

#include "pepper/cpp/rect.hpp"
#include "pepper/cpp/resource.hpp"

namespace pp {

class View : public Resource {
  public:
    View() = default;
    explicit View(PP_Resource view) : Resource(view) {}

    // The element's rectangle in the page; empty for a null view.
    Rect GetRect() const;
    // The visible part, in the element's own coordinates.
    Rect GetClipRect() const;
    bool IsVisible() const;
};

}  // namespace pp
