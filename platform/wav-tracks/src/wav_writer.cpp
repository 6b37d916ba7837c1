#include "wav_tracks/wav_writer.hpp"

#include <sndfile.h>

namespace wav_tracks {

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, std::uint32_t channels, std::uint32_t sample_rate) {
    close();
    SF_INFO info{};
    info.samplerate = static_cast<int>(sample_rate);
    info.channels = static_cast<int>(channels);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_) return false;
    // The header is written at the open and again after each write.
    sf_command(file_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    return true;
}

void WavWriter::write(const float* samples, std::uint32_t frames) {
    if (file_) sf_writef_float(file_, samples, frames);
}

void WavWriter::close() {
    if (file_) sf_close(file_);
    file_ = nullptr;
}

}  // namespace wav_tracks
