// PNG encoding through libpng into one growing buffer: 8-bit RGBA, zlib level 9, the adaptive
// filter choice per row, and no chunk but IHDR, IDAT and IEND.

#include <csetjmp>

#include "image_decoder.hpp"
#include "png_io.hpp"
#include "radeviva_image_matrix/image_buffer_matrix.hpp"

namespace vudo_image_buffer::codec {

namespace {

// Encodes RGBA bytes as a PNG in memory. encode_png_rgba checks the pixel count, fills a
// PngWriteJob and passes it to run_write, where libpng delivers its output through
// write_to_memory. The growing output belongs to the job, which lives in the caller of run_write,
// so a longjmp out of libpng leaves it intact to be destroyed normally.
struct PngWriteJob {
    PngErrorText error;
    std::span<const std::uint8_t> rgba;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<std::uint8_t> out;
};

void write_to_memory(png_structp png, png_bytep data, std::size_t n) {
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    job->out.insert(job->out.end(), data, data + n);
}

// Output goes to a vector, so there is nothing to flush.
void flush_nothing(png_structp) {}

int run_write(png_structp png, png_infop info, PngWriteJob* job) {
    // An error in any libpng call below comes back here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) return 1;
    png_set_write_fn(png, job, write_to_memory, flush_nothing);
    // libpng refuses a side of 0 here, which ends in the failure return above.
    png_set_IHDR(png, info, job->width, job->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    // Widened before multiplying, because four times a large 32-bit width would wrap.
    const std::size_t stride = std::size_t{job->width} * 4;
    for (png_uint_32 y = 0; y < job->height; ++y) {
        png_write_row(png, job->rgba.data() + y * stride);
    }
    png_write_end(png, nullptr);
    return 0;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, DecodeFailure> encode_png_rgba(
    std::span<const std::uint8_t> rgba, std::uint64_t width, std::uint64_t height) {
    auto failed = [](std::string message) {
        return DecodeFail(
            DecodeFailure{FailureCategory::IoError, ImageFormat::Png, std::move(message)});
    };
    const auto bytes = radeviva_image_matrix::rgba_byte_count(width, height);
    // run_write reads height rows of width * 4 bytes without a check of its own, so the span must
    // match exactly. The side limit is PNG's own and keeps the 32-bit casts below lossless.
    if (width > 0x7fffffff || height > 0x7fffffff || !bytes || *bytes != rgba.size()) {
        return failed("pixel count does not match the size " + std::to_string(width) + " x " +
                      std::to_string(height) + ": " + std::to_string(rgba.size() / 4) + " pixels");
    }
    PngWriteJob job;
    job.rgba = rgba;
    job.width = static_cast<png_uint_32>(width);
    job.height = static_cast<png_uint_32>(height);
    // A level-9 file of a photograph is about half its raw size; one reservation covers most.
    job.out.reserve(rgba.size() / 2 + 1024);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.error, png_error_to_text,
                                              png_warning_ignored);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return failed("out of memory");
    }
    const int status = run_write(png, info, &job);
    // The message and the output are held in the job, not in libpng's structures, so both remain
    // usable after this.
    png_destroy_write_struct(&png, &info);
    if (status != 0) return failed(job.error.message);
    return std::move(job.out);
}

}  // namespace vudo_image_buffer::codec
