#pragma once
// The decoder of one entry's data, fed the compressed bytes in pieces. Each call decodes from the
// input into the output as far as both go, saying how much of each it used and whether the data
// ended; a decoder that needs more input than it has keeps what it took and waits for the rest.
// The input that follows is the part after what was consumed.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "unpack_addon/zip_archive.hpp"

namespace unpack_addon {

struct DecodeStep {
    std::size_t consumed = 0;
    std::size_t produced = 0;
    bool finished = false;
};

class EntryDecoder {
  public:
    virtual ~EntryDecoder() = default;
    // `input_ended`: no input follows the given bytes. A failure gives the decoder's text.
    virtual std::expected<DecodeStep, std::string> decode(std::span<const std::uint8_t> input,
                                                          bool input_ended,
                                                          std::span<std::uint8_t> output) = 0;
};

// The decoder of a fetched entry's method; the library's text when it cannot be made.
std::expected<std::unique_ptr<EntryDecoder>, std::string> make_entry_decoder(const ZipEntry& entry);

}  // namespace unpack_addon
