#include "unpack_addon/entry_reader.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace unpack_addon {

std::expected<EntryReader, std::string> EntryReader::open(const ZipArchive& archive,
                                                          const ZipEntry& entry) {
    auto decoder = make_entry_decoder(entry);
    if (!decoder) return std::unexpected(decoder.error());
    EntryReader reader;
    reader.descriptor_ = archive.descriptor();
    reader.next_offset_ = entry.data_offset;
    // Data said to run past the file ends with the file.
    reader.compressed_left_ =
        entry.data_offset >= archive.file_size()
            ? 0
            : std::min(entry.compressed_size, archive.file_size() - entry.data_offset);
    reader.expected_crc_ = entry.crc32;
    reader.declared_size_ = entry.uncompressed_size;
    reader.size_left_ = entry.uncompressed_size;
    reader.decoder_ = std::move(*decoder);
    reader.input_.reserve(std::min<std::uint64_t>(kInputBufferSize, reader.compressed_left_));
    return reader;
}

std::expected<void, std::string> EntryReader::refill() {
    // What the decoder left unused moves to the front; the free room takes the next bytes.
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(input_at_));
    input_at_ = 0;
    const std::size_t kept = input_.size();
    const std::size_t wanted =
        std::min<std::uint64_t>(std::max(kInputBufferSize, kept + 1) - kept, compressed_left_);
    input_.resize(kept + wanted);
    auto got = read_at(descriptor_, next_offset_, input_.data() + kept, wanted);
    if (!got) {
        input_.resize(kept);
        return std::unexpected(got.error().detail);
    }
    input_.resize(kept + *got);
    next_offset_ += *got;
    // A file shorter than its entry's data ends the data there.
    compressed_left_ = *got < wanted ? 0 : compressed_left_ - *got;
    return {};
}

std::expected<std::size_t, std::string> EntryReader::read(std::span<std::uint8_t> output) {
    if (output.empty()) return 0;
    // One byte of room past the entry's size is enough to see data that runs past it.
    if (size_left_ < output.size()) output = output.first(size_left_ + 1);
    while (!finished_) {
        if (input_at_ == input_.size() && compressed_left_ > 0) {
            if (auto filled = refill(); !filled) return std::unexpected(filled.error());
        }
        const bool input_ended = compressed_left_ == 0;
        auto step = decoder_->decode(std::span(input_).subspan(input_at_), input_ended, output);
        if (!step) return std::unexpected(step.error());
        input_at_ += step->consumed;
        finished_ = step->finished;
        if (step->produced > size_left_)
            return std::unexpected(fmt::format(
                "data runs past the entry's uncompressed size of {} bytes", declared_size_));
        size_left_ -= step->produced;
        if (step->produced > 0) {
            crc_ = static_cast<std::uint32_t>(
                ::crc32(crc_, output.data(), static_cast<uInt>(step->produced)));
            return step->produced;
        }
        if (step->finished || step->consumed > 0) continue;
        if (input_ended) return std::unexpected(std::string("unexpected end of compressed data"));
        if (auto filled = refill(); !filled) return std::unexpected(filled.error());
    }
    if (!checked_) {
        checked_ = true;
        if (crc_ != expected_crc_) return std::unexpected(std::string("Invalid checksum"));
    }
    return 0;
}

}  // namespace unpack_addon
