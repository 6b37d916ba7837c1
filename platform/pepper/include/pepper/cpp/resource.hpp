#pragma once
// The base of every browser object a module holds: one reference to a PP_Resource, taken and
// dropped through the browser's core table. Copies share the object and hold a reference each.

#include "pepper/pepper_abi.h"

namespace pp {

// Marks a constructor that takes over a reference the caller already owns.
struct PassRef {};

class Resource {
  public:
    Resource() = default;
    Resource(const Resource& other);
    Resource(Resource&& other) noexcept;
    Resource& operator=(const Resource& other);
    Resource& operator=(Resource&& other) noexcept;
    virtual ~Resource();

    bool is_null() const { return resource_ == 0; }
    PP_Resource pp_resource() const { return resource_; }

  protected:
    // Adds a reference of its own.
    explicit Resource(PP_Resource resource);
    Resource(PassRef, PP_Resource resource) : resource_(resource) {}
    // Takes over a new resource's reference in a derived constructor.
    void PassRefFromConstructor(PP_Resource resource);

  private:
    void Release();

    PP_Resource resource_ = 0;
};

}  // namespace pp
