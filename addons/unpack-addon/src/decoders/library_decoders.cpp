#include "unpack_addon/decoders/library_decoders.hpp"

#include <bzlib.h>
#include <fmt/format.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace unpack_addon {

namespace {

// The size of the LZMA properties: the lc, lp and pb byte and the dictionary size.
constexpr std::size_t kLzmaPropertiesSize = 5;

// Library calls take at most this much per call (their counts are 32-bit).
constexpr std::size_t kCallLimit = std::size_t{1} << 30;

std::size_t limited(std::size_t size) { return std::min(size, kCallLimit); }

class StoredDecoder final : public EntryDecoder {
  public:
    std::expected<DecodeStep, std::string> decode(std::span<const std::uint8_t> input,
                                                  bool input_ended,
                                                  std::span<std::uint8_t> output) override {
        // No memcpy: an entry without data comes as an empty span whose pointer may be null.
        const std::size_t count = std::min(input.size(), output.size());
        std::copy_n(input.begin(), count, output.begin());
        return DecodeStep{count, count, input_ended && count == input.size()};
    }
};

class InflateDecoder final : public EntryDecoder {
  public:
    ~InflateDecoder() override { inflateEnd(&stream_); }
    bool start() { return inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }

    std::expected<DecodeStep, std::string> decode(std::span<const std::uint8_t> input, bool,
                                                  std::span<std::uint8_t> output) override {
        stream_.next_in = const_cast<Bytef*>(input.data());
        stream_.avail_in = static_cast<uInt>(limited(input.size()));
        stream_.next_out = output.data();
        stream_.avail_out = static_cast<uInt>(limited(output.size()));
        const int status = inflate(&stream_, Z_NO_FLUSH);
        const DecodeStep step{static_cast<std::size_t>(stream_.next_in - input.data()),
                              static_cast<std::size_t>(stream_.next_out - output.data()),
                              status == Z_STREAM_END};
        if (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) return step;
        return std::unexpected(
            fmt::format("corrupt deflate stream: {}", stream_.msg ? stream_.msg : zError(status)));
    }

  private:
    z_stream stream_{};
};

class Bzip2Decoder final : public EntryDecoder {
  public:
    ~Bzip2Decoder() override {
        if (started_) BZ2_bzDecompressEnd(&stream_);
    }
    bool start() { return started_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }

    std::expected<DecodeStep, std::string> decode(std::span<const std::uint8_t> input, bool,
                                                  std::span<std::uint8_t> output) override {
        stream_.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(input.data()));
        stream_.avail_in = static_cast<unsigned>(limited(input.size()));
        stream_.next_out = reinterpret_cast<char*>(output.data());
        stream_.avail_out = static_cast<unsigned>(limited(output.size()));
        const int status = BZ2_bzDecompress(&stream_);
        const DecodeStep step{
            static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(stream_.next_in) -
                                     input.data()),
            static_cast<std::size_t>(reinterpret_cast<std::uint8_t*>(stream_.next_out) -
                                     output.data()),
            status == BZ_STREAM_END};
        if (status == BZ_OK || status == BZ_STREAM_END) return step;
        return std::unexpected(fmt::format("corrupt bzip2 stream (error {})", status));
    }

  private:
    bz_stream stream_{};
    bool started_ = false;
};

std::string lzma_failure(const char* what, lzma_ret status) {
    switch (status) {
        case LZMA_MEM_ERROR:
        case LZMA_MEMLIMIT_ERROR:
            return fmt::format("{}: out of memory", what);
        case LZMA_FORMAT_ERROR:
            return fmt::format("{}: not in the expected format", what);
        case LZMA_OPTIONS_ERROR:
            return fmt::format("{}: unsupported options", what);
        case LZMA_DATA_ERROR:
            return fmt::format("{}: corrupt data", what);
        case LZMA_BUF_ERROR:
            return fmt::format("{}: unexpected end of compressed data", what);
        default:
            return fmt::format("{}: error {}", what, static_cast<int>(status));
    }
}

// One liblzma stream fed by the decoder's calls.
struct LzmaStream {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~LzmaStream() { lzma_end(&stream); }

    std::expected<DecodeStep, std::string> code(const char* what,
                                                std::span<const std::uint8_t> input,
                                                std::span<std::uint8_t> output) {
        stream.next_in = input.data();
        stream.avail_in = input.size();
        stream.next_out = output.data();
        stream.avail_out = output.size();
        const lzma_ret status = lzma_code(&stream, LZMA_RUN);
        const DecodeStep step{static_cast<std::size_t>(stream.next_in - input.data()),
                              static_cast<std::size_t>(stream.next_out - output.data()),
                              status == LZMA_STREAM_END};
        if (status == LZMA_OK || status == LZMA_STREAM_END || status == LZMA_BUF_ERROR) return step;
        return std::unexpected(lzma_failure(what, status));
    }
};

// The ZIP LZMA header (two version bytes, the properties' size, the properties), then the raw
// LZMA1 stream.
class LzmaDecoder final : public EntryDecoder {
  public:
    explicit LzmaDecoder(std::uint64_t uncompressed_size) : size_(uncompressed_size) {}

    std::expected<DecodeStep, std::string> decode(std::span<const std::uint8_t> input,
                                                  bool input_ended,
                                                  std::span<std::uint8_t> output) override {
        std::size_t taken = 0;
        while (!started_) {
            const std::size_t wanted = header_.size() < 4 ? 4 : 4 + properties_size();
            if (header_.size() == wanted) {
                auto started = start();
                if (!started) return std::unexpected(started.error());
                break;
            }
            if (taken == input.size()) {
                if (input_ended)
                    return std::unexpected(std::string("LZMA header: unexpected end of data"));
                return DecodeStep{taken, 0, false};
            }
            header_.push_back(input[taken++]);
        }
        auto step = lzma_.code("LZMA stream", input.subspan(taken), output);
        if (step) step->consumed += taken;
        return step;
    }

  private:
    std::size_t properties_size() const { return header_[2] | header_[3] << 8; }

    std::expected<void, std::string> start() {
        if (properties_size() != kLzmaPropertiesSize)
            return std::unexpected(std::string("LZMA header: unsupported properties size"));
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        if (const lzma_ret status = lzma_properties_decode(&filters[0], nullptr, header_.data() + 4,
                                                           kLzmaPropertiesSize);
            status != LZMA_OK)
            return std::unexpected(lzma_failure("LZMA header", status));
        auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
        // No match reaches further back than the entry's size, so a larger dictionary (the
        // properties may say 4 GiB for a few bytes) is never allocated.
        options->dict_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            options->dict_size, std::max<std::uint64_t>(size_, LZMA_DICT_SIZE_MIN)));
        // The size from the directory bounds the stream; an end marker may close it too.
        filters[0].id = LZMA_FILTER_LZMA1EXT;
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        options->ext_size_low = static_cast<std::uint32_t>(size_);
        options->ext_size_high = static_cast<std::uint32_t>(size_ >> 32);
        const lzma_ret status = lzma_raw_decoder(&lzma_.stream, filters);
        free(options);
        if (status != LZMA_OK) return std::unexpected(lzma_failure("LZMA stream", status));
        started_ = true;
        return {};
    }

    std::uint64_t size_;
    std::vector<std::uint8_t> header_;
    bool started_ = false;
    LzmaStream lzma_;
};

class XzDecoder final : public EntryDecoder {
  public:
    std::expected<void, std::string> start() {
        const lzma_ret status = lzma_stream_decoder(&lzma_.stream, UINT64_MAX, 0);
        if (status != LZMA_OK) return std::unexpected(lzma_failure("XZ stream", status));
        return {};
    }
    std::expected<DecodeStep, std::string> decode(std::span<const std::uint8_t> input, bool,
                                                  std::span<std::uint8_t> output) override {
        return lzma_.code("XZ stream", input, output);
    }

  private:
    LzmaStream lzma_;
};

// Frames one after another; the data ends with the input after a whole frame.
class ZstdDecoder final : public EntryDecoder {
  public:
    ~ZstdDecoder() override { ZSTD_freeDStream(stream_); }
    bool start() { return stream_ != nullptr; }

    std::expected<DecodeStep, std::string> decode(std::span<const std::uint8_t> input,
                                                  bool input_ended,
                                                  std::span<std::uint8_t> output) override {
        ZSTD_inBuffer in{input.data(), input.size(), 0};
        ZSTD_outBuffer out{output.data(), output.size(), 0};
        const std::size_t hint = ZSTD_decompressStream(stream_, &out, &in);
        if (ZSTD_isError(hint))
            return std::unexpected(
                fmt::format("corrupt Zstandard stream: {}", ZSTD_getErrorName(hint)));
        frame_open_ = hint != 0;
        return DecodeStep{in.pos, out.pos, input_ended && in.pos == in.size && !frame_open_};
    }

  private:
    ZSTD_DStream* stream_ = ZSTD_createDStream();
    bool frame_open_ = false;
};

template <class Decoder>
std::expected<std::unique_ptr<EntryDecoder>, std::string> started(std::unique_ptr<Decoder> decoder,
                                                                  const char* what) {
    if (!decoder->start()) return std::unexpected(fmt::format("{}: cannot start", what));
    return std::unique_ptr<EntryDecoder>(std::move(decoder));
}

}  // namespace

std::unique_ptr<EntryDecoder> make_stored_decoder() { return std::make_unique<StoredDecoder>(); }

std::expected<std::unique_ptr<EntryDecoder>, std::string> make_inflate_decoder() {
    return started(std::make_unique<InflateDecoder>(), "deflate stream");
}

std::expected<std::unique_ptr<EntryDecoder>, std::string> make_bzip2_decoder() {
    return started(std::make_unique<Bzip2Decoder>(), "bzip2 stream");
}

std::expected<std::unique_ptr<EntryDecoder>, std::string> make_lzma_decoder(
    std::uint64_t uncompressed_size) {
    return std::make_unique<LzmaDecoder>(uncompressed_size);
}

std::expected<std::unique_ptr<EntryDecoder>, std::string> make_zstd_decoder() {
    return started(std::make_unique<ZstdDecoder>(), "Zstandard stream");
}

std::expected<std::unique_ptr<EntryDecoder>, std::string> make_xz_decoder() {
    auto decoder = std::make_unique<XzDecoder>();
    if (auto status = decoder->start(); !status) return std::unexpected(status.error());
    return std::unique_ptr<EntryDecoder>(std::move(decoder));
}

}  // namespace unpack_addon
