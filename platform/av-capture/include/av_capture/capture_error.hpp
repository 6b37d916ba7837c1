#pragma once
// The errors of the capture framework: of a finished recording, and of a session whose input
// failed while it ran.

#include <optional>
#include <string>

namespace av_capture {

// `recordingSuccessfullyFinished` is the user-information entry that says whether the file of a
// finished recording is complete and playable despite the error.
struct CaptureError {
    enum Code : int {
        unknown = -11800,
        noDataCaptured = -11805,
        diskFull = -11807,
        deviceWasDisconnected = -11808,
        sessionWasInterrupted = -11818,
    };
    int code = unknown;
    std::string localizedDescription;
    std::optional<bool> recordingSuccessfullyFinished;
    // "Error Domain=AVFoundationErrorDomain Code=<code> \"<description>\""
    std::string description() const;
};

}  // namespace av_capture
