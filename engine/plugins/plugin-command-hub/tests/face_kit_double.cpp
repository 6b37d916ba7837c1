#include "face_kit_double.hpp"

#include <cstdlib>
#include <string_view>

namespace face_kit_double {

std::int32_t process_video_data(const std::uint8_t* ident, std::size_t ident_len,
                                const std::uint8_t* source_pixels, std::uint8_t* target_pixels,
                                std::size_t width, std::size_t height) {
    if ((!ident && ident_len != 0) || !source_pixels || !target_pixels) return -1;
    const char* plan = std::getenv("VIRAV_FACE_KIT_DOUBLE");
    if (plan && std::string_view(plan) == "fail-inside") return -7;
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(width, height, &bytes) || __builtin_mul_overflow(bytes, 4, &bytes))
        return -1;
    for (std::size_t i = 0; i < bytes; ++i)
        target_pixels[i] = i % 4 == 3 ? source_pixels[i] : 255 - source_pixels[i];
    return 0;
}

}  // namespace face_kit_double
