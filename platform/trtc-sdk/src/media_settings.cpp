#include "media_settings.hpp"

#include <algorithm>

namespace trtc::standin {

std::int32_t bounded_volume(std::int64_t volume) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(volume, 0, kMaxVolume));
}

}  // namespace trtc::standin
