#pragma once
// The options object of `record`, decoded from its JSON text: keys match exactly, keys not
// listed are ignored, every key but `cropRect` and `videoCodec` must be present with its type.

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

}  // namespace mac_screen_capture
