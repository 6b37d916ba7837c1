#pragma once
// The loader of a full-frame document; this system's modules load none, so it carries only its
// resource.

#include "pepper/cpp/resource.hpp"

namespace pp {

class URLLoader : public Resource {
  public:
    URLLoader() = default;
    explicit URLLoader(PP_Resource loader) : Resource(loader) {}
};

}  // namespace pp
