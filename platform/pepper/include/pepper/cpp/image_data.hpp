#pragma once
// An image in browser memory that the module writes directly and paints into a 2D context.

#include <cstdint>

#include "pepper/cpp/instance_handle.hpp"
#include "pepper/cpp/rect.hpp"
#include "pepper/cpp/resource.hpp"

namespace pp {

class ImageData : public Resource {
  public:
    ImageData() = default;
    // A new image; null (no memory, size 0 x 0) when the browser refuses it, as for a size
    // that is not positive on both sides.
    ImageData(const InstanceHandle& instance, PP_ImageDataFormat format, const Size& size,
              bool init_to_zero);

    PP_ImageDataFormat format() const { return desc_.format; }
    Size size() const { return Size(desc_.size); }
    // Bytes from one row to the next, at least width x 4.
    std::int32_t stride() const { return desc_.stride; }
    // The pixel memory, or null.
    void* data() const { return data_; }

  private:
    PP_ImageDataDesc desc_{PP_IMAGEDATAFORMAT_BGRA_PREMUL, {0, 0}, 0};
    void* data_ = nullptr;
};

}  // namespace pp
