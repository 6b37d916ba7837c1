#pragma once
// One MP4 file being written: H.264 video by libx264 and, when asked for, AAC audio by FFmpeg's
// own encoder, muxed by libavformat without fragments. Used by one thread at a time.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "av_capture/sample_buffer.hpp"

namespace av_capture {

struct AudioTrackSettings {
    int sampleRate = 0;
    int channels = 0;
};

struct MovieSettings {
    std::uint32_t width = 0;  // even
    std::uint32_t height = 0;
    CMTime frameDuration;
    std::optional<AudioTrackSettings> audio;
};

class MovieWriter {
  public:
    static std::expected<std::unique_ptr<MovieWriter>, std::string> open(
        const std::string& path, const MovieSettings& settings);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // The next frame, one frame duration after the one before, scaled to the movie's size.
    std::expected<void, std::string> writeVideo(const VideoFrame& frame);
    // Audio frames in the track's rate and channel count, after those written before; others are
    // left out.
    std::expected<void, std::string> writeAudio(const AudioFrames& frames);
    // Drains the encoders and writes the index; the file is complete when this succeeds.
    std::expected<void, std::string> finish();

  private:
    MovieWriter() = default;
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace av_capture
