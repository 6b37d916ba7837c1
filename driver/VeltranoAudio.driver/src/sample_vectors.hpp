#pragma once
// Copy, scale and clear of interleaved float samples as vector loops (eight samples a step,
// unaligned loads and stores), for the IO path: no allocation, no lock, no call out.

#include <cstddef>

namespace veltrano {

void copy_samples(const float* from, float* to, std::size_t count);
void scale_samples(float* samples, float gain, std::size_t count);
void clear_samples(float* samples, std::size_t count);

}  // namespace veltrano
