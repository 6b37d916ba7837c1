#pragma once
// Texture helpers on the GL context current on the calling thread; without one they call no GL
// function and answer kNoCurrentContext.

#include <cstddef>
#include <cstdint>

struct TextureHelpers {
    static constexpr std::int32_t kNullPointer = -105;
    static constexpr std::int32_t kNoCurrentContext = -106;
    static constexpr std::int32_t kDestinationTooSmall = -107;

    static std::int32_t generate_texture_id(std::uint32_t* out_texture_name);
    // Pixels in the process's video buffer format (RGBA or BGRA), width x height x 4 bytes.
    static std::int32_t image_to_texture(const std::uint8_t* pixels, std::size_t width,
                                         std::size_t height, std::uint32_t texture_name);
    // Reads level 0 when it fits width x height; else nothing is written.
    static std::int32_t texture_to_image(std::uint32_t texture_name, std::uint8_t* pixels,
                                         std::size_t width, std::size_t height);
};
