/*
 * Each operation runs a loop of eight-float steps while a whole step is left, then finishes the
 * rest one sample at a time, so 19 samples take two steps and three singles, and a count of 0
 * touches no memory.
 */
#include "sample_vectors.hpp"

#include <cstring>

namespace veltrano {
namespace {

// Four samples a register (the x86-64 baseline), two registers a step.
typedef float Lanes __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
constexpr std::size_t kStep = 2 * kLanes;

// Copying the bytes lets the address have the alignment of a plain float; reading through a Lanes
// pointer would demand 16 bytes.
Lanes load(const float* at) {
    Lanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

void store(float* at, Lanes lanes) { std::memcpy(at, &lanes, sizeof lanes); }

}  // namespace

// Copies upwards, so the target must not start partway into the source: samples would be
// overwritten before they are read.
void copy_samples(const float* from, float* to, std::size_t count) {
    std::size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        store(to + i, load(from + i));
        store(to + i + kLanes, load(from + i + kLanes));
    }
    for (; i < count; ++i) to[i] = from[i];
}

void scale_samples(float* samples, float gain, std::size_t count) {
    std::size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        store(samples + i, load(samples + i) * gain);
        store(samples + i + kLanes, load(samples + i + kLanes) * gain);
    }
    for (; i < count; ++i) samples[i] *= gain;
}

void clear_samples(float* samples, std::size_t count) {
    const Lanes zero = {};
    std::size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        store(samples + i, zero);
        store(samples + i + kLanes, zero);
    }
    for (; i < count; ++i) samples[i] = 0.0f;
}

}  // namespace veltrano
