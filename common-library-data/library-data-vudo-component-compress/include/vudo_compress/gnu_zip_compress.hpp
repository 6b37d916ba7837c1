#pragma once
// A gzip writer over an open file: one RFC 1952 member at deflate level 6 whose header carries
// no name, extra field or comment, the modification time 0, extra flags 0 and the operating
// system byte 255, so equal input gives byte-identical files. The header goes out with the
// first write or flush; finish ends the deflate stream and writes the CRC-32 and length trailer.

#include <cstdint>
#include <memory>
#include <span>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"

struct z_stream_s;

namespace vudo_compress {

class GNUZipCompress {
  public:
    static constexpr int kLevel = 6;

    // The writer over the output, which it owns and closes.
    static vizuzaror_base::CrateResult<GNUZipCompress> from_output(vizuzaror_base::OpenFile output);
    GNUZipCompress(GNUZipCompress&&) noexcept;
    GNUZipCompress& operator=(GNUZipCompress&&) noexcept;
    ~GNUZipCompress();

    // Compresses the bytes, writing what the compressor gives out ("write error: ").
    vizuzaror_base::CrateResult<void> write(std::span<const std::uint8_t> bytes);
    // Pending header bytes and all compressed output so far, to a synchronisation point
    // ("flush error: ").
    vizuzaror_base::CrateResult<void> flush();
    // The end of the deflate stream and the trailer ("finish error: ").
    vizuzaror_base::CrateResult<void> finish();

  private:
    struct StreamEnd {
        void operator()(z_stream_s* stream) const;
    };
    GNUZipCompress(std::unique_ptr<z_stream_s, StreamEnd> stream, vizuzaror_base::OpenFile output);
    // Runs the compressor with the flush mode until it wants more input (or, for the finish,
    // until the stream ends), writing its output; the error number of a failed write, or -1 for
    // a compressor failure, else 0.
    int run(int flush_mode);

    std::unique_ptr<z_stream_s, StreamEnd> stream_;
    vizuzaror_base::OpenFile output_;
    std::unique_ptr<std::uint8_t[]> out_buffer_;
};

}  // namespace vudo_compress
