#pragma once
// A set of pictures that belong together (a camera frame and the same frame after an effect),
// saved as one merged picture under the name "image-merged". Pictures are numbered from one
// process-wide counter of the registry, so numbers grow in the order pictures are added, across
// containers. A default-made container has a new empty map; copies share the map and counter.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace vudo_image_debugger {

using vizuzaror_base::CrateResult;
using vudo_image_buffer::BufferedImage;

// The registry element that numbers the pictures of every container of the process.
struct ImageDebugImageIndex {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_image_debugger::common::crossed_shared_vudo_component_image_debugger:"
        ":"
        "image_debugger_native::image_debug_container::ImageDebugImageIndex";

    std::atomic<std::uint64_t> image_index{0};
};

class ImageDebugContainer {
  public:
    static constexpr std::string_view kMergedName = "image-merged";

    ImageDebugContainer();

    // Stores the picture under the next number; always succeeds.
    vizuzaror_base::Task<CrateResult<void>> add_image(BufferedImage image) const;
    // Takes every picture out (the map is empty afterwards), merges them and offers the merged
    // picture to the throttled saver.
    vizuzaror_base::Task<CrateResult<void>> save_image() const;

  private:
    std::shared_ptr<ImageDebugImageIndex> image_index_;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<std::map<std::uint64_t, BufferedImage>>> image_map_;
};

}  // namespace vudo_image_debugger
