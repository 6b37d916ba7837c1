#pragma once
// The spectrum set-up for a slice of at most n frames: a radix-2 transform set-up of our own for
// the smallest power of two 2^log2N >= n, and split-complex arrays of n / 2 floats. No transform
// runs on them.

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

#include "core_audio/core_audio_types.h"

namespace audio_relay {

// The twiddle factors of a radix-2 transform of 2^log2N points.
struct FFTSetup {
    explicit FFTSetup(UInt32 log2N);
    UInt32 log2N;
    std::vector<std::complex<float>> twiddles;  // e^(-2 pi i k / N), k < N / 2
};

struct DSPSplitComplex {
    float* realp;
    float* imagp;
};

class FFTHelper {
  public:
    explicit FFTHelper(UInt32 maxFramesPerSlice);
    FFTHelper(const FFTHelper&) = delete;
    FFTHelper& operator=(const FFTHelper&) = delete;

    static constexpr float kAdjust0DB = 1.5849e-13f;
    const std::size_t fftLength;
    const UInt32 log2N;
    const float fftNormFactor;
    const std::unique_ptr<FFTSetup> spectrumAnalysis;
    DSPSplitComplex dspSplitComplex;

  private:
    std::unique_ptr<float[]> real_;
    std::unique_ptr<float[]> imaginary_;
};

}  // namespace audio_relay
