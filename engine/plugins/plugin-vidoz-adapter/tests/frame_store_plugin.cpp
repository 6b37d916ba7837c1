// A test plug-in in the frame store's place: its write entry records the frame's ident, sizes,
// rotation, pixel order and byte 4 of the pixels it was handed.

#include <cstdint>
#include <span>
#include <string>

#include "frame_record.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(frame_store)

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_frame_store_12_2_shared_memory_writer_write_data(const std::uint8_t* ident,
                                                          std::size_t ident_len,
                                                          const std::uint8_t* pixels,
                                                          std::uint32_t width, std::uint32_t height,
                                                          std::uint32_t bytes_per_pixel,
                                                          std::uint32_t rotation, bool is_rgba) {
    record_frame_call("12_2 " +
                      vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
                          std::span<const std::uint8_t>(ident, ident_len)) +
                      " " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                      std::to_string(bytes_per_pixel) + " rotation=" + std::to_string(rotation) +
                      " rgba=" + (is_rgba ? "true" : "false") +
                      " byte4=" + std::to_string(pixels && width * height > 1 ? pixels[4] : -1));
    return 0;
}
