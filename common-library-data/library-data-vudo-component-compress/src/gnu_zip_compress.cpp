/*
 * Compresses pieces of bytes into one gzip stream and writes it to a file it owns. from_output
 * prepares the zlib stream, then write, flush and finish all go through run, which returns 0, a
 * positive errno or -1; failure_text turns the last two into words. finish has to come last: it
 * alone writes the final block and the gzip trailer, while destroying the object drops whatever
 * zlib still holds.
 */
#include "vudo_compress/gnu_zip_compress.hpp"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <string>
#include <utility>

#include "vizuzaror_base/errors/io_error.hpp"

namespace vudo_compress {

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::IoError;

constexpr std::size_t kOutBufferBytes = 256u << 10;
// 15 window bits, plus 16 for the gzip wrapper instead of zlib's.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
constexpr int kOsUnknown = 255;

// The system error of a failed write, or the compressor's state as an error of its own.
std::string failure_text(int code, const z_stream& stream) {
    if (code > 0) return IoError::from_raw_os_error(code).debug_text(true);
    return IoError::simple("Other",
                           std::string("deflate: ") + (stream.msg ? stream.msg : "stream error"))
        .debug_text(true);
}

// Returns 0 once all bytes are written, otherwise the errno, which is positive and so cannot be
// mistaken for run's -1.
int write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

// deflateEnd frees only zlib's inner state; the struct itself came from new in from_output and
// needs its own delete.
void GNUZipCompress::StreamEnd::operator()(z_stream_s* stream) const {
    deflateEnd(stream);
    delete stream;
}

// zlib's inner state points back to its z_stream, so the stream lives on the heap: moving this
// object leaves that address unchanged.
GNUZipCompress::GNUZipCompress(std::unique_ptr<z_stream_s, StreamEnd> stream,
                               vizuzaror_base::OpenFile output)
    : stream_(std::move(stream)),
      output_(std::move(output)),
      out_buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kOutBufferBytes)) {}

GNUZipCompress::GNUZipCompress(GNUZipCompress&&) noexcept = default;
GNUZipCompress& GNUZipCompress::operator=(GNUZipCompress&&) noexcept = default;
GNUZipCompress::~GNUZipCompress() = default;

CrateResult<GNUZipCompress> GNUZipCompress::from_output(vizuzaror_base::OpenFile output) {
    auto* raw = new z_stream{};
    if (deflateInit2(raw, kLevel, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        // The text is built before the delete because it reads the stream's msg. A plain delete is
        // right here, since the stream has not yet been handed to StreamEnd.
        const std::string why = failure_text(-1, *raw);
        delete raw;
        return std::unexpected(VIZ_ERR("deflate init error: " + why));
    }
    std::unique_ptr<z_stream_s, StreamEnd> stream(raw);
    // deflateSetHeader keeps a pointer to the header until the header is written, so it lives
    // in static storage: every member of ours carries the same one.
    static gz_header header = [] {
        gz_header h{};
        // With no time stamp and a fixed system code, the header holds nothing that differs from
        // run to run.
        h.time = 0;
        h.os = kOsUnknown;
        return h;
    }();
    if (deflateSetHeader(stream.get(), &header) != Z_OK) {
        return std::unexpected(VIZ_ERR("deflate header error: " + failure_text(-1, *stream)));
    }
    return GNUZipCompress(std::move(stream), std::move(output));
}

// Each round gives deflate an empty 256 KiB buffer and writes out what it filled. With 600 KiB of
// output due, the rounds write 256, 256 and 88 KiB, and the space left in the third ends the loop.
// Under Z_FINISH only Z_STREAM_END ends it.
int GNUZipCompress::run(int flush_mode) {
    for (;;) {
        stream_->next_out = out_buffer_.get();
        stream_->avail_out = static_cast<uInt>(kOutBufferBytes);
        const int rc = deflate(stream_.get(), flush_mode);
        // Z_BUF_ERROR is no failure: it only says that no progress was possible, as when the round
        // before filled the buffer exactly and nothing was left.
        if (rc == Z_STREAM_ERROR) return -1;
        const std::size_t produced = kOutBufferBytes - stream_->avail_out;
        if (const int code = write_all(output_.fd(), out_buffer_.get(), produced)) return code;
        if (flush_mode == Z_FINISH) {
            if (rc == Z_STREAM_END) return 0;
            continue;
        }
        // Output space left over means the compressor took all input and flushed what it owes.
        if (stream_->avail_out != 0 && stream_->avail_in == 0) return 0;
    }
}

CrateResult<void> GNUZipCompress::write(std::span<const std::uint8_t> bytes) {
    // zlib does not change its input, so the cast only satisfies the field's type. On success run
    // has consumed all of it, and the caller may reuse the bytes.
    stream_->next_in = const_cast<Bytef*>(bytes.data());
    stream_->avail_in = static_cast<uInt>(bytes.size());
    if (const int code = run(Z_NO_FLUSH)) {
        return std::unexpected(VIZ_ERR("write error: " + failure_text(code, *stream_)));
    }
    return {};
}

CrateResult<void> GNUZipCompress::flush() {
    if (const int code = run(Z_SYNC_FLUSH)) {
        return std::unexpected(VIZ_ERR("flush error: " + failure_text(code, *stream_)));
    }
    return {};
}

CrateResult<void> GNUZipCompress::finish() {
    if (const int code = run(Z_FINISH)) {
        return std::unexpected(VIZ_ERR("finish error: " + failure_text(code, *stream_)));
    }
    return {};
}

}  // namespace vudo_compress
