#pragma once
// A WAV file of 32-bit floats written through libsndfile as frames arrive, its header rewritten
// after every write, so that a reader sees every frame written so far.

#include <cstdint>
#include <string>

struct sf_private_tag;

namespace wav_tracks {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts the file anew (a header and no frames); false when it cannot be made.
    bool open(const std::string& path, std::uint32_t channels, std::uint32_t sample_rate);
    // `frames` interleaved frames of the channels given to open; nothing while no file is open.
    void write(const float* samples, std::uint32_t frames);
    void close();

  private:
    sf_private_tag* file_ = nullptr;  // libsndfile's SNDFILE
};

}  // namespace wav_tracks
