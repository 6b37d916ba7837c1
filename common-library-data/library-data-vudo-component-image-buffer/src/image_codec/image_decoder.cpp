// Format signatures, limits, failure texts and the dispatch to each format's decoder.

#include "image_decoder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vudo_image_buffer::codec {

// Recognises a picture's format from its leading bytes and passes the bytes to the matching
// decoder. guess_format walks a signature table and decode_image switches on the format it is
// given. The decoders share the helpers here: check_dimensions must accept a header's size before
// rgba_canvas allocates for it. Failures travel as DecodeFailure values, which debug_text turns
// into text using the format and category names.
std::string_view format_name(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return "Png";
        case ImageFormat::Jpeg:
            return "Jpeg";
        case ImageFormat::Gif:
            return "Gif";
        case ImageFormat::WebP:
            return "WebP";
        case ImageFormat::Tiff:
            return "Tiff";
        case ImageFormat::Bmp:
            return "Bmp";
        case ImageFormat::Ico:
            return "Ico";
        case ImageFormat::Hdr:
            return "Hdr";
        case ImageFormat::Pnm:
            return "Pnm";
        case ImageFormat::Farbfeld:
            return "Farbfeld";
        case ImageFormat::Dds:
            return "Dds";
        case ImageFormat::OpenExr:
            return "OpenExr";
        case ImageFormat::Qoi:
            return "Qoi";
        case ImageFormat::Avif:
            return "Avif";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "Unknown";
}

namespace {

// The bytes must stand at exactly this offset, which is not 0 for formats whose files open with a
// container header.
struct Signature {
    std::size_t offset;
    std::string_view bytes;
    ImageFormat format;
};

using namespace std::string_view_literals;
// The sv suffix is needed: some signatures contain zero bytes, and a view built from a plain
// literal would end at the first one. Entries are tried from top to bottom and the first match
// wins.
constexpr Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n"sv, ImageFormat::Png},
    {0, "\xff\xd8\xff"sv, ImageFormat::Jpeg},
    {0, "GIF89a"sv, ImageFormat::Gif},
    {0, "GIF87a"sv, ImageFormat::Gif},
    {8, "WEBP"sv, ImageFormat::WebP},
    {0, "MM\x00*"sv, ImageFormat::Tiff},
    {0, "II*\x00"sv, ImageFormat::Tiff},
    {0, "DDS "sv, ImageFormat::Dds},
    {0, "BM"sv, ImageFormat::Bmp},
    {0, "\x00\x00\x01\x00"sv, ImageFormat::Ico},
    {0, "#?RADIANCE"sv, ImageFormat::Hdr},
    {0, "#?RGBE"sv, ImageFormat::Hdr},
    {0, "P1"sv, ImageFormat::Pnm},
    {0, "P2"sv, ImageFormat::Pnm},
    {0, "P3"sv, ImageFormat::Pnm},
    {0, "P4"sv, ImageFormat::Pnm},
    {0, "P5"sv, ImageFormat::Pnm},
    {0, "P6"sv, ImageFormat::Pnm},
    {0, "P7"sv, ImageFormat::Pnm},
    {0, "farbfeld"sv, ImageFormat::Farbfeld},
    {4, "ftypavif"sv, ImageFormat::Avif},
    {4, "ftypavis"sv, ImageFormat::Avif},
    {0, "\x76\x2f\x31\x01"sv, ImageFormat::OpenExr},
    {0, "qoif"sv, ImageFormat::Qoi},
};

bool has_at(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view sig) {
    // The length test comes first, so input shorter than the signature is a mismatch and is not
    // read past its end.
    return bytes.size() >= offset + sig.size() &&
           std::memcmp(bytes.data() + offset, sig.data(), sig.size()) == 0;
}

constexpr std::string_view category_name(FailureCategory c) {
    switch (c) {
        case FailureCategory::Decoding:
            return "Decoding";
        case FailureCategory::Encoding:
            return "Encoding";
        case FailureCategory::Parameter:
            return "Parameter";
        case FailureCategory::Limits:
            return "Limits";
        case FailureCategory::Unsupported:
            return "Unsupported";
        case FailureCategory::IoError:
            return "IoError";
    }
    return "Decoding";
}

// "\"" + text with quotes and backslashes escaped + "\"".
std::string quoted_text(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Quotes and backslashes gain a backslash, and a newline becomes the two characters \n,
        // which keeps the message on one line. Other control characters pass through unchanged.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::optional<ImageFormat> guess_format(std::span<const std::uint8_t> leading) {
    for (const Signature& s : kSignatures) {
        // RIFF also holds other kinds of data such as WAV audio, so WebP needs both RIFF at 0 and
        // WEBP at 8, hence at least 12 leading bytes.
        if (s.format == ImageFormat::WebP && !has_at(leading, 0, "RIFF")) continue;
        if (has_at(leading, s.offset, s.bytes)) return s.format;
    }
    return std::nullopt;
}

// The category name appears twice, as the wrapper and as the prefix of Error. A Limits failure for
// Png reads on one line as Limits(LimitsError { format: Png, message: "out of memory" }). A
// failure without a format prints Unknown.
std::string DecodeFailure::debug_text(bool detailed) const {
    const std::string name(category_name(category));
    const std::string fmt = format ? std::string(format_name(*format)) : "Unknown";
    if (!detailed)
        return name + "(" + name + "Error { format: " + fmt + ", message: " + quoted_text(message) +
               " })";
    return name + "(\n    " + name + "Error {\n        format: " + fmt +
           ",\n        message: " + quoted_text(message) + ",\n    },\n)";
}

std::expected<void, DecodeFailure> check_dimensions(ImageFormat format, std::uint64_t width,
                                                    std::uint64_t height,
                                                    const DecodeLimits& limits,
                                                    std::uint64_t decoder_bytes_per_pixel) {
    auto refuse = [&](std::string what) {
        return DecodeFail(
            DecodeFailure{FailureCategory::Limits, format,
                          what + ": " + std::to_string(width) + " x " + std::to_string(height)});
    };
    // An unset limit allows any size, and a side equal to its limit is accepted.
    if ((limits.max_width && width > *limits.max_width) ||
        (limits.max_height && height > *limits.max_height)) {
        return refuse("picture exceeds the size limit");
    }
    std::uint64_t pixels = 0, bytes = 0;
    // The larger of the two buffers is measured. PNM passes 8 bytes per pixel, so a 1000 x 1000
    // picture counts as 8000000 bytes there and as 4000000 with the default.
    const std::uint64_t per_pixel = std::max<std::uint64_t>(4, decoder_bytes_per_pixel);
    // Header sizes can be large enough for the products to wrap to a small number that would pass
    // the comparison, so overflow counts as too large. A picture with a side of 0 passes.
    if (__builtin_mul_overflow(width, height, &pixels) ||
        __builtin_mul_overflow(pixels, per_pixel, &bytes) || bytes > limits.max_alloc) {
        return refuse("picture exceeds the memory limit");
    }
    return {};
}

// The product is not checked here, so call check_dimensions with the same size first.
DecodedRgba rgba_canvas(std::uint64_t width, std::uint64_t height) {
    return DecodedRgba{width, height, std::vector<std::uint8_t>(width * height * 4, 0)};
}

std::uint8_t unit_to_byte(float v) {
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // also gives 0.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    // lround rounds halves away from zero: 0.5 becomes 127.5 and then 128.
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// The format is taken as given and not compared with the bytes, so pass the result of guess_format
// or a format known to fit.
DecodeResult decode_image(std::span<const std::uint8_t> bytes, ImageFormat format,
                          const DecodeLimits& limits) {
    switch (format) {
        case ImageFormat::Png:
            return decode_png(bytes, limits);
        case ImageFormat::Jpeg:
            return decode_jpeg(bytes, limits);
        case ImageFormat::Gif:
            return decode_gif(bytes, limits);
        case ImageFormat::WebP:
            return decode_webp(bytes, limits);
        case ImageFormat::Tiff:
            return decode_tiff(bytes, limits);
        case ImageFormat::Bmp:
            return decode_bmp(bytes, limits);
        case ImageFormat::Ico:
            return decode_ico(bytes, limits);
        case ImageFormat::Hdr:
            return decode_hdr(bytes, limits);
        case ImageFormat::Pnm:
            return decode_pnm(bytes, limits);
        case ImageFormat::Farbfeld:
            return decode_farbfeld(bytes, limits);
        case ImageFormat::Dds:
            return decode_dds(bytes, limits);
        case ImageFormat::OpenExr:
            return decode_exr(bytes, limits);
        case ImageFormat::Qoi:
            return decode_qoi(bytes, limits);
        // guess_format recognises AVIF, but no decoder is called for it; it leaves the switch and
        // gets the Unsupported failure below, which names the format.
        case ImageFormat::Avif:
            break;
    }
    return DecodeFail(
        DecodeFailure{FailureCategory::Unsupported, format,
                      "no decoder for the format " + std::string(format_name(format))});
}

}  // namespace vudo_image_buffer::codec
