#include "unpack_addon/entry_decoder.hpp"

#include "unpack_addon/decoders/deflate64_decoder.hpp"
#include "unpack_addon/decoders/library_decoders.hpp"

namespace unpack_addon {

std::expected<std::unique_ptr<EntryDecoder>, std::string> make_entry_decoder(
    const ZipEntry& entry) {
    switch (entry.method) {
        case kMethodStored:
            return make_stored_decoder();
        case kMethodDeflate:
            return make_inflate_decoder();
        case kMethodDeflate64:
            return std::make_unique<Deflate64Decoder>();
        case kMethodBzip2:
            return make_bzip2_decoder();
        case kMethodLzma:
            return make_lzma_decoder(entry.uncompressed_size);
        case kMethodZstd:
            return make_zstd_decoder();
        case kMethodXz:
            return make_xz_decoder();
    }
    return std::unexpected(std::string("Compression method not supported"));
}

}  // namespace unpack_addon
