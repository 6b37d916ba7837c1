#include "wav_media.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

namespace core_audio {

namespace {

std::uint32_t little(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int n = count - 1; n >= 0; --n) value = (value << 8) | bytes[n];
    return value;
}

void put_little(unsigned char* into, std::uint32_t value, int count) {
    for (int n = 0; n < count; ++n) into[n] = static_cast<unsigned char>(value >> (8 * n));
}

float sample_at(const unsigned char* bytes, UInt32 format, UInt32 bits) {
    if (format == 3) {
        float value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    const std::uint32_t raw = little(bytes, static_cast<int>(bits / 8));
    const std::int32_t widened = static_cast<std::int32_t>(raw << (32 - bits));
    return static_cast<float>(widened / 2147483648.0);
}

}  // namespace

std::expected<WavSound, std::string> read_wav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::unexpected(fmt::format("{} is no WAV file", path));
    WavSound sound;
    UInt32 format = 0;
    UInt32 bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = little(bytes.data() + at + 4, 4);
        const unsigned char* body = bytes.data() + at + 8;
        const std::size_t room = bytes.size() - at - 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && room >= 16) {
            format = little(body, 2);
            sound.channels = little(body + 2, 2);
            sound.sample_rate = little(body + 4, 4);
            bits = little(body + 14, 2);
            if (format == 0xFFFE && size >= 40 && room >= 40) format = little(body + 24, 2);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            const bool pcm = format == 1 && (bits == 16 || bits == 24 || bits == 32);
            if (!(pcm || (format == 3 && bits == 32)) || sound.channels == 0)
                return std::unexpected(fmt::format("{} holds no PCM or float samples", path));
            const std::size_t width = bits / 8;
            const std::size_t count = std::min<std::size_t>(size, room) / width;
            sound.samples.resize(count - count % sound.channels);
            for (std::size_t n = 0; n < sound.samples.size(); ++n)
                sound.samples[n] = sample_at(body + n * width, format, bits);
            return sound;
        }
        at += 8 + size + (size & 1);
    }
    return std::unexpected(fmt::format("{} has no data chunk", path));
}

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, UInt32 channels, UInt32 sample_rate) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    channels_ = channels;
    data_bytes_ = 0;
    unsigned char header[44] = {};
    std::copy_n("RIFF", 4, header);
    std::copy_n("WAVEfmt ", 8, header + 8);
    put_little(header + 16, 16, 4);
    put_little(header + 20, 3, 2);
    put_little(header + 22, channels, 2);
    put_little(header + 24, sample_rate, 4);
    put_little(header + 28, sample_rate * channels * 4, 4);
    put_little(header + 32, channels * 4, 2);
    put_little(header + 34, 32, 2);
    std::copy_n("data", 4, header + 36);
    put_little(header + 4, 36, 4);
    std::fwrite(header, 1, sizeof header, file_);
    std::fflush(file_);
    return true;
}

void WavWriter::write(const float* samples, UInt32 frames) {
    if (!file_) return;
    const std::size_t bytes = std::size_t{frames} * channels_ * sizeof(float);
    std::fseek(file_, 0, SEEK_END);
    std::fwrite(samples, 1, bytes, file_);
    data_bytes_ += bytes;
    unsigned char size[4];
    put_little(size, static_cast<std::uint32_t>(36 + data_bytes_), 4);
    std::fseek(file_, 4, SEEK_SET);
    std::fwrite(size, 1, 4, file_);
    put_little(size, static_cast<std::uint32_t>(data_bytes_), 4);
    std::fseek(file_, 40, SEEK_SET);
    std::fwrite(size, 1, 4, file_);
    std::fflush(file_);
}

void WavWriter::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void loop_sound(const WavSound& sound, std::uint64_t position, float* out, UInt32 frames,
                UInt32 channels) {
    const std::size_t length = sound.channels ? sound.samples.size() / sound.channels : 0;
    for (UInt32 frame = 0; frame < frames; ++frame)
        for (UInt32 channel = 0; channel < channels; ++channel)
            out[frame * channels + channel] =
                length == 0 ? 0.0f
                            : sound.samples[((position + frame) % length) * sound.channels +
                                            channel % sound.channels];
}

void sine_tone(double hz, double rate, std::uint64_t position, float* out, UInt32 frames,
               UInt32 channels) {
    const double step = 2.0 * std::numbers::pi * hz / rate;
    for (UInt32 frame = 0; frame < frames; ++frame) {
        const auto value =
            static_cast<float>(0.5 * std::sin(step * static_cast<double>(position + frame)));
        for (UInt32 channel = 0; channel < channels; ++channel)
            out[frame * channels + channel] = value;
    }
}

}  // namespace core_audio
