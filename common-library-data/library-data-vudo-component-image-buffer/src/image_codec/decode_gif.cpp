// GIF through giflib: the logical screen's size first, then the first frame, read line by
// line into a transparent canvas of the screen's size at the frame's place; the frame's
// transparent colour index is left transparent. Later frames are not read.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

namespace {

// Feeds giflib from memory and draws the first frame of a GIF onto a canvas. giflib pulls its
// bytes through read_from_memory, which advances the position in GifSource. decode_gif walks the
// records in file order, keeps the transparent index from any graphics control extension, and
// returns once the first image has been drawn. GifClose ends the giflib session on each way out
// after a successful open.
struct GifSource {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* out, int n) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    // pos never passes the size, so the subtraction cannot wrap. At the end of the data the count
    // falls short of n, which is how giflib learns of it.
    const std::size_t take =
        std::min<std::size_t>(static_cast<std::size_t>(n), src->bytes.size() - src->pos);
    std::memcpy(out, src->bytes.data() + src->pos, take);
    src->pos += take;
    return static_cast<int>(take);
}

struct GifClose {
    GifFileType* gif;
    ~GifClose() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

std::string gif_error(int code) {
    const char* text = GifErrorString(code);
    // Codes giflib has no text for are reported by number.
    return text ? text : "GIF error " + std::to_string(code);
}

}  // namespace

DecodeResult decode_gif(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    GifSource source{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, read_from_memory, &error);
    if (!gif) return decoding_failed(ImageFormat::Gif, gif_error(error));
    // Declared after source, so it is destroyed first and giflib is closed while its source still
    // exists.
    GifClose close{gif};
    const auto width = static_cast<std::uint64_t>(gif->SWidth);
    const auto height = static_cast<std::uint64_t>(gif->SHeight);
    if (auto ok = check_dimensions(ImageFormat::Gif, width, height, limits); !ok)
        return DecodeFail(std::move(ok.error()));
    // Colour indexes are bytes, so -1 matches none of them.
    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return decoding_failed(ImageFormat::Gif, gif_error(gif->Error));
        if (record == TERMINATE_RECORD_TYPE)
            return decoding_failed(ImageFormat::Gif, "GIF holds no frame");
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return decoding_failed(ImageFormat::Gif, gif_error(gif->Error));
            while (ext) {
                // ext[0] is the block's length, the low bit of ext[1] says whether a transparent
                // index is given, and ext[4] is that index.
                if (code == GRAPHICS_EXT_FUNC_CODE && ext[0] >= 4 && (ext[1] & 1))
                    transparent = ext[4];
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return decoding_failed(ImageFormat::Gif, gif_error(gif->Error));
                // Only the first block of an extension is tested as graphics control data;
                // clearing the code lets the rest be read past.
                code = 0;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return decoding_failed(ImageFormat::Gif, gif_error(gif->Error));
        const GifImageDesc& desc = gif->Image;
        // A frame's own colour table takes precedence over the global one.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map) return decoding_failed(ImageFormat::Gif, "GIF frame without a colour table");
        const auto fw = static_cast<std::uint64_t>(std::max(desc.Width, 0));
        const auto fh = static_cast<std::uint64_t>(std::max(desc.Height, 0));
        // The frame's size is stored apart from the screen's and can exceed it, so it is checked
        // before it sizes the line buffer.
        if (auto ok = check_dimensions(ImageFormat::Gif, fw, fh, limits); !ok)
            return DecodeFail(std::move(ok.error()));
        DecodedRgba out = rgba_canvas(width, height);
        std::vector<GifPixelType> line(fw);
        // Interlaced frames arrive as rows 0, 8, ..., then 4, 12, ..., then 2, 6, ..., then 1, 3,
        // ...
        std::vector<std::uint64_t> order;
        // For 10 rows the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        if (desc.Interlace) {
            for (const auto& [start, step] :
                 {std::pair<std::uint64_t, std::uint64_t>{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (std::uint64_t y = start; y < fh; y += step) order.push_back(y);
        } else {
            for (std::uint64_t y = 0; y < fh; ++y) order.push_back(y);
        }
        const auto left = static_cast<std::uint64_t>(std::max(desc.Left, 0));
        const auto top = static_cast<std::uint64_t>(std::max(desc.Top, 0));
        for (const std::uint64_t fy : order) {
            // Lines come from one continuous stream, so a row below the canvas must still be read
            // before it is skipped.
            if (DGifGetLine(gif, line.data(), static_cast<int>(fw)) == GIF_ERROR) {
                return decoding_failed(ImageFormat::Gif, gif_error(gif->Error));
            }
            const std::uint64_t y = top + fy;
            if (y >= height) continue;
            for (std::uint64_t fx = 0; fx < fw && left + fx < width; ++fx) {
                const int index = line[fx];
                // Transparent pixels and indexes beyond the colour table leave the canvas as it
                // is.
                if (index == transparent || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                std::uint8_t* o = out.rgba.data() + (y * width + left + fx) * 4;
                o[0] = c.Red;
                o[1] = c.Green;
                o[2] = c.Blue;
                o[3] = 255;
            }
        }
        return out;
    }
}

}  // namespace vudo_image_buffer::codec
