#pragma once
// A 2D context: the module paints images into it, flushes, and the browser shows the flushed
// contents in the element the context is bound to, at the context's scale.

#include <cstdint>

#include "pepper/cpp/completion_callback.hpp"
#include "pepper/cpp/image_data.hpp"
#include "pepper/cpp/instance_handle.hpp"
#include "pepper/cpp/rect.hpp"
#include "pepper/cpp/resource.hpp"

namespace pp {

class Graphics2D : public Resource {
  public:
    Graphics2D() = default;
    // A new context; null when the browser refuses the size.
    Graphics2D(const InstanceHandle& instance, const Size& size, bool is_always_opaque);

    const Size& size() const { return size_; }
    // Queues the whole image at top_left for the next Flush.
    void PaintImageData(const ImageData& image, const Point& top_left);
    // Shows the queued paints; the callback gets the result (PP_ERROR_INPROGRESS while an
    // earlier flush is pending).
    std::int32_t Flush(const CompletionCallback& callback);
    bool SetScale(float scale);
    float GetScale() const;

  private:
    Size size_;
};

}  // namespace pp
