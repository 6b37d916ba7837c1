#pragma once
// What a capture input delivers and a file output hands its delegate: one video frame or a run
// of audio frames, with its presentation time and duration.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "av_capture/time.hpp"

namespace av_capture {

enum class MediaType { video, audio };

std::string describe(MediaType type);

struct VideoFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bgra;  // rows top to bottom, no padding
    // The size the frame is to be recorded at when the output has no settings of its own (the
    // input's size times its scale factor, even).
    std::uint32_t recordWidth = 0;
    std::uint32_t recordHeight = 0;
};

struct AudioFrames {
    double sampleRate = 0;
    std::uint32_t channels = 0;
    std::vector<float> interleaved;  // frames x channels
    std::size_t frameCount() const { return channels ? interleaved.size() / channels : 0; }
};

struct SampleBuffer {
    // The media type of its format description; none for a buffer without one.
    std::optional<MediaType> formatDescription;
    CMTime presentationTime = kCMTimeInvalid;
    CMTime duration = kCMTimeInvalid;
    std::shared_ptr<const VideoFrame> video;
    std::shared_ptr<const AudioFrames> audio;
};

}  // namespace av_capture
