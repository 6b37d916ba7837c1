#pragma once
// An input event of the page; this system's modules take none, so it carries only its resource.

#include "pepper/cpp/resource.hpp"

namespace pp {

class InputEvent : public Resource {
  public:
    InputEvent() = default;
    explicit InputEvent(PP_Resource event) : Resource(event) {}
};

}  // namespace pp
