// TIFF through libtiff over the bytes in memory: the first directory's size first, then its
// picture through libtiff's RGBA interface with the top-left row first. Messages of libtiff go
// to this decode only.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

namespace {

// Decodes the first picture of a TIFF held in memory. libtiff is given callbacks in place of a
// file, and all of them work on one TiffSource, which holds the bytes, the read position and the
// latest error text. decode_tiff opens the source, checks the size, asks whether the RGBA
// interface can handle the picture, and only then allocates and reads. The TiffSource must outlive
// the TIFF handle, which keeps a pointer to it.
struct TiffSource {
    std::span<const std::uint8_t> bytes;
    toff_t pos = 0;
    char message[256] = "";
};

tmsize_t read_proc(thandle_t h, void* out, tmsize_t n) {
    auto* src = static_cast<TiffSource*>(h);
    // seek_proc accepts positions past the end, so this test keeps the subtraction below from
    // wrapping; such a read returns 0 bytes.
    if (n < 0 || src->pos > src->bytes.size()) return 0;
    const std::size_t take =
        std::min<std::size_t>(static_cast<std::size_t>(n), src->bytes.size() - src->pos);
    std::memcpy(out, src->bytes.data() + src->pos, take);
    src->pos += take;
    return static_cast<tmsize_t>(take);
}

tmsize_t write_proc(thandle_t, void*, tmsize_t) { return 0; }

toff_t seek_proc(thandle_t h, toff_t off, int whence) {
    auto* src = static_cast<TiffSource*>(h);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = src->pos;
    if (whence == SEEK_END) base = src->bytes.size();
    src->pos = base + off;
    return src->pos;
}

// The bytes belong to the caller of decode_tiff, so there is nothing to release.
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<TiffSource*>(h)->bytes.size(); }
// Returning 0 declines memory mapping, as does the m in the open mode, so libtiff fetches its data
// through read_proc.
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

// Each error overwrites the one before, so the last one is reported. Returning nonzero keeps
// libtiff from also calling its global handler.
int keep_error(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* src = static_cast<TiffSource*>(user);
    const int n =
        std::snprintf(src->message, sizeof src->message, "%s: ", module ? module : "libtiff");
    // Appends the text only if the prefix fitted: "TIFFOpen: " takes 10 characters and leaves 246
    // of the 256 bytes.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof src->message) {
        std::vsnprintf(src->message + n, sizeof src->message - static_cast<std::size_t>(n), fmt,
                       ap);
    }
    return 1;
}

int drop_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

DecodeResult decode_tiff(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    TiffSource source{bytes};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, keep_error, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options, drop_warning, &source);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(limits.max_alloc));
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &source, read_proc, write_proc, seek_proc,
                                  close_proc, size_proc, map_proc, unmap_proc, options);
    // libtiff copies the settings while opening, so the options can go whether or not the open
    // succeeded.
    TIFFOpenOptionsFree(options);
    if (!tif) return decoding_failed(ImageFormat::Tiff, source.message);
    struct Close {
        TIFF* t;
        ~Close() { TIFFClose(t); }
    } close{tif};
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) {
        return decoding_failed(ImageFormat::Tiff, "TIFF directory without a size");
    }
    if (auto ok = check_dimensions(ImageFormat::Tiff, width, height, limits); !ok)
        return DecodeFail(std::move(ok.error()));
    char why[1024] = "";
    // Reports a layout the RGBA interface cannot convert as Unsupported, apart from damaged data,
    // and does so before the canvas is allocated.
    if (!TIFFRGBAImageOK(tif, why)) {
        return DecodeFail(DecodeFailure{FailureCategory::Unsupported, ImageFormat::Tiff, why});
    }
    // The final argument 1 of the read below makes libtiff stop at the first error, so a partly
    // filled canvas is dropped and a failure returned.
    DecodedRgba out = rgba_canvas(width, height);
    // libtiff packs each pixel as A << 24 | B << 16 | G << 8 | R: the bytes R, G, B, A in memory.
    if (!TIFFReadRGBAImageOriented(tif, width, height,
                                   reinterpret_cast<std::uint32_t*>(out.rgba.data()),
                                   ORIENTATION_TOPLEFT, 1)) {
        return decoding_failed(ImageFormat::Tiff,
                               source.message[0] ? source.message : "TIFF data damaged");
    }
    return out;
}

}  // namespace vudo_image_buffer::codec
