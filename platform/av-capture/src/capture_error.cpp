/*
 * Formats an error's code and text as one line, leaving out whether the recording finished.
 */
#include "av_capture/capture_error.hpp"

#include <fmt/format.h>

namespace av_capture {

std::string CaptureError::description() const {
    return fmt::format("Error Domain=AVFoundationErrorDomain Code={} \"{}\"", code,
                       localizedDescription);
}

}  // namespace av_capture
