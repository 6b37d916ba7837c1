#include "image_random_generator.hpp"

#include <algorithm>
#include <cmath>

#include "vizuzaror_base/files/crate_random.hpp"
#include "vizuzaror_base/values/number_display.hpp"

namespace command_hub {

namespace {

constexpr std::int64_t kLeastMaxSide = 64;

std::uint32_t clamped_u32(double value) {
    return static_cast<std::uint32_t>(std::clamp(std::floor(value), 0.0, 4294967295.0));
}

}  // namespace

ImageSideStepSize ImageSideStepSize::from_max_size(std::int64_t max_side) {
    const std::int64_t side = std::max(max_side, kLeastMaxSide);
    return ImageSideStepSize{
        std::make_shared<std::atomic<std::int64_t>>(side),
        std::make_shared<std::atomic<std::int64_t>>(-1), side,
        static_cast<std::uint64_t>(std::floor(vizuzaror_base::CrateRandom::random_f64() * 6)) + 2};
}

std::int64_t ImageSideStepSize::next_size() const {
    const auto step =
        static_cast<std::int64_t>(std::floor(vizuzaror_base::CrateRandom::random_f64() *
                                             static_cast<double>(m_step_bound))) +
        1;
    const std::int64_t direction = m_direction->load();
    const std::int64_t previous = m_current->fetch_add(direction * step);
    if (previous >= m_max_side) m_direction->store(-1);
    if (previous <= m_max_side / 2) m_direction->store(1);
    return previous;
}

ImageRandomGenerator ImageRandomGenerator::from_max_size(std::int64_t max_width,
                                                         std::int64_t max_height) {
    const double phase_draw = vizuzaror_base::CrateRandom::random_f64();
    auto width = ImageSideStepSize::from_max_size(max_width);
    auto height = ImageSideStepSize::from_max_size(max_height);
    const std::uint32_t phase = clamped_u32(phase_draw * kHuePeriod);
    const std::uint32_t step = clamped_u32(vizuzaror_base::CrateRandom::random_f64() * 20 + 1);
    return ImageRandomGenerator{std::move(width), std::move(height),
                                std::make_shared<std::atomic<std::uint32_t>>(phase), step};
}

RandomImage ImageRandomGenerator::next_image_buffer(std::size_t max_bytes) const {
    const std::uint32_t q = m_hue_phase->fetch_add(m_hue_step);
    if (q >= kHuePeriod) m_hue_phase->store(0);
    RandomImage image;
    image.width = static_cast<std::size_t>(m_width.next_size());
    image.height = static_cast<std::size_t>(m_height.next_size());
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(image.width, image.height, &bytes) ||
        __builtin_mul_overflow(bytes, sizeof(std::uint32_t), &bytes) || bytes > max_bytes)
        return image;
    const std::uint32_t colour =
        vizuzaror_base::from_hsv(static_cast<double>(q) / kHuePeriod, 0.5, 1.0);
    image.pixels.assign(image.width * image.height, colour);
    return image;
}

}  // namespace command_hub
