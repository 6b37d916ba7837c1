/*
 * Prepares what an FFT over one slice of audio needs: the twiddle factors, a normalisation factor
 * and a split complex buffer.
 */
#include "audio_relay/fft_helper.hpp"

#include <bit>
#include <cmath>
#include <numbers>

namespace audio_relay {

// Half a turn of unit roots is stored: points_log2 of 3 means 8 points and 4 factors, at 0, -45,
// -90 and -135 degrees.
FFTSetup::FFTSetup(UInt32 points_log2) : log2N(points_log2) {
    const std::size_t points = std::size_t{1} << log2N;
    twiddles.reserve(points / 2);
    for (std::size_t k = 0; k < points / 2; ++k)
        twiddles.push_back(
            std::polar(1.0f, static_cast<float>(-2.0 * std::numbers::pi * static_cast<double>(k) /
                                                static_cast<double>(points))));
}

// log2N is the exponent rounded up: for 4096, 4095 has 20 leading zeros, which gives 12.
FFTHelper::FFTHelper(UInt32 maxFramesPerSlice)
    : fftLength(maxFramesPerSlice / 2),
      log2N(32 - static_cast<UInt32>(std::countl_zero(maxFramesPerSlice - 1))),
      fftNormFactor(1.0f / (2.0f * static_cast<float>(maxFramesPerSlice))),
      spectrumAnalysis(std::make_unique<FFTSetup>(log2N)),
      real_(new float[fftLength]),
      imaginary_(new float[fftLength]) {
    // Borrowed pointers; real_ and imaginary_ own the memory.
    dspSplitComplex = {real_.get(), imaginary_.get()};
}

}  // namespace audio_relay
