#pragma once
// The decompressed data of one fetched entry, read in pieces: compressed bytes are read from the
// archive file through an input buffer and handed to the entry's decoder, and the CRC-32 of the
// output is checked when the data ends ("Invalid checksum"). Data that runs past the entry's
// uncompressed size fails as soon as the decoder gives the first byte beyond it, which is never
// handed out. Nothing is held beyond the input buffer and the decoder's own working memory.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "unpack_addon/entry_decoder.hpp"
#include "unpack_addon/zip_archive.hpp"

namespace unpack_addon {

class EntryReader {
  public:
    static constexpr std::size_t kInputBufferSize = 256 * 1024;

    // The reader of the entry that `ZipArchive::fetch` gave; the decoder's text when it cannot
    // start.
    static std::expected<EntryReader, std::string> open(const ZipArchive& archive,
                                                        const ZipEntry& entry);

    // Up to the output's size of decompressed bytes: their count, 0 once the data has ended and
    // its checksum matched, or the read error's text ("data runs past the entry's uncompressed
    // size of N bytes" among them).
    std::expected<std::size_t, std::string> read(std::span<std::uint8_t> output);

  private:
    EntryReader() = default;
    std::expected<void, std::string> refill();

    int descriptor_ = -1;
    std::uint64_t next_offset_ = 0;
    std::uint64_t compressed_left_ = 0;
    std::uint64_t declared_size_ = 0;
    std::uint64_t size_left_ = 0;
    std::uint32_t expected_crc_ = 0;
    std::uint32_t crc_ = 0;
    std::unique_ptr<EntryDecoder> decoder_;
    std::vector<std::uint8_t> input_;
    std::size_t input_at_ = 0;
    bool finished_ = false;
    bool checked_ = false;
};

}  // namespace unpack_addon
