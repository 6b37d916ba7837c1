// PNG through libpng: the header first, then every colour type and depth expanded to 8-bit
// RGBA (palette and transparency chunk expanded, 16-bit samples scaled, gray replicated).

#include <csetjmp>
#include <cstring>

#include "image_decoder.hpp"
#include "png_io.hpp"

namespace vudo_image_buffer::codec {

namespace {

// Decodes a PNG held in memory into 8-bit RGBA. decode_png owns one PngReadJob, hands it to libpng
// as the read context and lets run_read fill it. Because libpng reports errors by longjmp, the
// canvas, the row pointers and any refusal live in the job and not in run_read, so they are still
// destroyed normally after a jump. The status of run_read then selects which part of the job
// becomes the result.
struct PngReadJob {
    PngErrorText error;
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    const DecodeLimits* limits = nullptr;
    std::optional<DecodeFailure> refused;
    DecodedRgba out;
    std::vector<png_bytep> rows;
};

void read_from_memory(png_structp png, png_bytep out, std::size_t n) {
    auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    // pos never passes the end, so the subtraction cannot wrap. png_error does not return, so the
    // copy below runs only when n bytes are left.
    if (n > job->bytes.size() - job->pos) png_error(png, "unexpected end of data");
    std::memcpy(out, job->bytes.data() + job->pos, n);
    job->pos += n;
}

// 0 on success, 1 when libpng failed, 2 when the header was refused.
int run_read(png_structp png, png_infop info, PngReadJob* job) {
    if (setjmp(png_jmpbuf(png))) return 1;
    png_set_read_fn(png, job, read_from_memory);
    // Raises libpng's own side limits to the format's maximum, which leaves the decision to
    // check_dimensions and the caller's limits.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_chunk_malloc_max(png, job->limits->max_alloc);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (auto ok = check_dimensions(ImageFormat::Png, width, height, *job->limits); !ok) {
        job->refused = std::move(ok.error());
        return 2;
    }
    const int color = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds opaque alpha only where the expansion above left a row without an alpha channel.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are width * 4 bytes apart, so a longer row would run into the next
    // one.
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4)
        png_error(png, "unexpected row size");
    job->out = rgba_canvas(width, height);
    job->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job->rows[y] = job->out.rgba.data() + std::size_t{y} * width * 4;
    png_read_image(png, job->rows.data());
    // Reads on to IEND, so data cut off after the last pixel still fails the decode.
    png_read_end(png, nullptr);
    return 0;
}

}  // namespace

DecodeResult decode_png(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    PngReadJob job;
    job.bytes = bytes;
    job.limits = &limits;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.error, png_error_to_text,
                                             png_warning_ignored);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return DecodeFail(
            DecodeFailure{FailureCategory::Limits, ImageFormat::Png, "out of memory"});
    }
    const int status = run_read(png, info, &job);
    png_destroy_read_struct(&png, &info, nullptr);
    if (status == 2) return DecodeFail(std::move(*job.refused));
    if (status != 0) return decoding_failed(ImageFormat::Png, job.error.message);
    return std::move(job.out);
}

}  // namespace vudo_image_buffer::codec
