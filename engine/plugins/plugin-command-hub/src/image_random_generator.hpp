#pragma once
// Solid-colour test images whose sides and colour drift from call to call. A side stepper walks
// from its maximum down towards half of it and back in random steps; a generator steps its two
// sides and its hue phase. Copies share their counters, so every copy advances one sequence.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace command_hub {

struct ImageSideStepSize {
    std::shared_ptr<std::atomic<std::int64_t>> m_current;
    std::shared_ptr<std::atomic<std::int64_t>> m_direction;
    std::int64_t m_max_side = 64;
    std::uint64_t m_step_bound = 2;

    // The maximum is the larger of `max_side` and 64; the first side is the maximum.
    static ImageSideStepSize from_max_size(std::int64_t max_side);
    std::int64_t next_size() const;
};

struct RandomImage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint32_t> pixels;
};

struct ImageRandomGenerator {
    static constexpr std::uint32_t kHuePeriod = 1000;

    ImageSideStepSize m_width;
    ImageSideStepSize m_height;
    std::shared_ptr<std::atomic<std::uint32_t>> m_hue_phase;
    std::uint32_t m_hue_step = 1;

    static ImageRandomGenerator from_max_size(std::int64_t max_width, std::int64_t max_height);
    // The next image: width × height pixels R<<24 | G<<16 | B<<8 | 255 of the next hue, or
    // nothing (no pixels allocated) when the byte size would pass `max_bytes`.
    RandomImage next_image_buffer(std::size_t max_bytes) const;
};

}  // namespace command_hub
