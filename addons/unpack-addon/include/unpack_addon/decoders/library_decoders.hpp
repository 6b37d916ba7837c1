#pragma once
// The decoders of the methods that libraries serve: stored data copied as it is, Deflate by
// zlib's raw inflate, bzip2 by libbz2, LZMA by liblzma's raw LZMA1 decoder after the ZIP LZMA
// header (version, properties size, properties), Zstandard by libzstd (frames one after another),
// XZ by liblzma's stream decoder.

#include <memory>

#include "unpack_addon/entry_decoder.hpp"

namespace unpack_addon {

std::unique_ptr<EntryDecoder> make_stored_decoder();
std::expected<std::unique_ptr<EntryDecoder>, std::string> make_inflate_decoder();
std::expected<std::unique_ptr<EntryDecoder>, std::string> make_bzip2_decoder();
// The uncompressed size bounds the stream, which may also end with a marker.
std::expected<std::unique_ptr<EntryDecoder>, std::string> make_lzma_decoder(
    std::uint64_t uncompressed_size);
std::expected<std::unique_ptr<EntryDecoder>, std::string> make_zstd_decoder();
std::expected<std::unique_ptr<EntryDecoder>, std::string> make_xz_decoder();

}  // namespace unpack_addon
