#pragma once
// The options object of `record`, decoded from its JSON text: keys match exactly, keys not
// listed are ignored, every key but `cropRect` and `videoCodec` must be present with its type.
// `framesPerSecond` lies within 1 to 120, and a `cropRect` is neither empty nor negative; once
// the display is known, the crop must also lie inside it.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "av_capture/capture_input.hpp"

namespace mac_screen_capture {

// What the decoder reports: not JSON, a key missing, a value of the wrong type.
class DecodingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::int64_t kMinFramesPerSecond = 1;
inline constexpr std::int64_t kMaxFramesPerSecond = 120;

struct Options {
    std::string hostProcessName;
    // The directory's path, from the file URL of "destination".
    std::string destination;
    std::string logFilePath;
    std::string outputFilePrefix;
    std::int64_t framesPerSecond = 0;
    std::optional<av_capture::CGRect> cropRect;
    bool showCursor = false;
    bool highlightClicks = false;
    std::uint32_t screenId = 0;
    std::uint32_t audioDeviceId = 0;
    std::optional<std::string> videoCodec;
};

// Throws DecodingError.
Options decodeOptions(const std::string& text);

// Throws DecodingError when the crop rectangle reaches outside the display of that id, whose
// frame is given (display points; the crop is from the display's top-left corner).
void checkCropRect(const av_capture::CGRect& cropRect, std::uint32_t display,
                   const av_capture::CGRect& displayFrame);

}  // namespace mac_screen_capture
