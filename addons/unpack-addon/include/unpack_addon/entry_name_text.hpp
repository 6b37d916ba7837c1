#pragma once
// The text of an entry's stored name: UTF-8 when the entry's language-encoding flag is set
// (invalid sequences become U+FFFD), code page 437 otherwise.

#include <cstdint>
#include <span>
#include <string>

namespace unpack_addon {

std::string utf8_lossy_text(std::span<const std::uint8_t> bytes);
std::string cp437_text(std::span<const std::uint8_t> bytes);

}  // namespace unpack_addon
