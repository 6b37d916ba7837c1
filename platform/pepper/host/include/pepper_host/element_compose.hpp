#pragma once
// What an element shows: the page background, and over it the flushed pixels of the bound 2D
// context at the context's scale, each element pixel taking the context pixel under its centre
// (nearest neighbour), premultiplied colours over the background.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pepper_host/host_resources.hpp"

namespace pepper_host {

using Rgb = std::array<std::uint8_t, 3>;

// Copies the paint's source rectangle of the image, with the image's origin at the paint's top
// left, into the context's shown pixels (converted to premultiplied BGRA), clipped to both.
void paint_into(ContextResource& context, const ImageResource& image, const PaintOperation& paint);

// width x height RGBA pixels (alpha 255); `context` may be null (background only).
std::vector<std::uint8_t> compose_element(std::int32_t width, std::int32_t height,
                                          const ContextResource* context, Rgb background);

// The pixels as a PNG file; the error text, or nothing.
std::optional<std::string> write_png_file(const std::string& path,
                                          const std::vector<std::uint8_t>& rgba, std::int32_t width,
                                          std::int32_t height);

// "RRGGBB" in hexadecimal digits.
std::optional<Rgb> parse_rgb(const std::string& text);

}  // namespace pepper_host
