// Construction, accessors, byte conversions and identity texts of the pixel matrix.

#include "radeviva_image_matrix/image_buffer_matrix.hpp"

#include <string>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/errors/source_path.hpp"

namespace radeviva_image_matrix {

using vizuzaror_base::value_unwrap_position;

std::optional<std::uint64_t> rgba_byte_count(std::uint64_t width, std::uint64_t height) {
    std::uint64_t pixels = 0;
    std::uint64_t bytes = 0;
    // Each product is checked separately: 2^62 x 1 pixels fits, but times 4 it is 2^64 and yields
    // nothing. A zero side yields 0, not an empty optional.
    if (__builtin_mul_overflow(width, height, &pixels) ||
        __builtin_mul_overflow(pixels, 4u, &bytes)) {
        return std::nullopt;
    }
    return bytes;
}

ImageBufferMatrix ImageBufferMatrix::sized(std::uint64_t width, std::uint64_t height) {
    ImageBufferMatrix m;
    // The product is not checked here, so the caller must already have bounded it; a wrapped
    // product would leave fewer pixels than the two sizes promise.
    m.element_vec.resize(width * height);
    m.size_row = height;
    m.size_column = width;
    return m;
}

CrateResult<ImageBufferMatrix> ImageBufferMatrix::empty_sized(std::uint64_t width,
                                                              std::uint64_t height) {
    std::uint64_t pixels = 0;
    // Tested before the vector is allocated, so an oversized request costs no memory. The limit is
    // 536870912 / 4 = 134217728 pixels: 16384 x 8192 just passes, 16384 x 8193 is refused.
    if (__builtin_mul_overflow(width, height, &pixels) || pixels > kPixelBufferCeiling / 4) {
        return std::unexpected(VIZ_ERR("pixel count too large: width: " + std::to_string(width) +
                                       ", height: " + std::to_string(height)));
    }
    // The sizes go in as rows, then columns, so height comes before width. A zero side passes the
    // limit above and is refused by this call.
    auto m = MatrixGeneric<std::uint32_t>::from_element_sized(std::vector<std::uint32_t>(pixels, 0),
                                                              height, width);
    if (!m) return std::unexpected(std::move(m.error()));
    return ImageBufferMatrix(std::move(*m));
}

namespace {

// Row y of a matrix whose pixel storage may disagree with its sizes: present only when
// (y + 1) * width <= the number of pixels, computed without wrapping.
template <class M>
auto row_of(M& m, std::uint64_t y) -> std::optional<decltype(std::span(m.element_vec.data(), 0))> {
    // Holds y + 1 first and then the index just past the row. With width 4 and 10 stored pixels,
    // row 1 ends at 8 and exists, while row 2 would end at 12 and does not.
    std::uint64_t end = 0;
    if (__builtin_add_overflow(y, 1u, &end) || __builtin_mul_overflow(end, m.size_column, &end) ||
        end > m.element_vec.size()) {
        return std::nullopt;
    }
    // The subtraction cannot wrap, because end is at least one whole width: row 1 of width 4
    // starts at 8 - 4 = 4. With width 0 the row is an empty span.
    return std::span(m.element_vec.data() + (end - m.size_column), m.size_column);
}

}  // namespace

std::optional<std::span<const std::uint32_t>> ImageBufferMatrix::index_height(
    std::uint64_t y) const {
    // The const matrix makes the shared helper yield a read-only span; the mutable overload gets a
    // writable one from the same bounds check.
    return row_of(*this, y);
}

std::optional<std::span<std::uint32_t>> ImageBufferMatrix::index_height_mut(std::uint64_t y) {
    return row_of(*this, y);
}

const std::uint32_t* ImageBufferMatrix::index_xy(std::uint64_t x, std::uint64_t y) const {
    // The row check alone is not enough: an x past the width would land in a following row or
    // beyond the storage. The returned pointer refers into element_vec and is valid only until
    // that storage is reallocated.
    if (x >= size_column) return nullptr;
    const auto row = index_height(y);
    return row ? row->data() + x : nullptr;
}

std::uint32_t* ImageBufferMatrix::index_xy_mut(std::uint64_t x, std::uint64_t y) {
    // Same order as the read-only lookup: column first, then row, with null when either is
    // outside.
    if (x >= size_column) return nullptr;
    const auto row = index_height_mut(y);
    return row ? row->data() + x : nullptr;
}

std::vector<std::uint8_t> ImageBufferMatrix::img_gray_raw_buffer() const {
    std::vector<std::uint8_t> out(element_vec.size());
    for (std::size_t k = 0; k < element_vec.size(); ++k) {
        const std::uint32_t p = element_vec[k];
        // The weights add up to 128, so shifting by 7 divides by their sum: white gives 255 x 128
        // >> 7 = 255, pure red 38 x 255 >> 7 = 75. The result always fits a byte, and alpha plays
        // no part.
        out[k] = static_cast<std::uint8_t>(
            (38 * (p >> 24) + 75 * ((p >> 16) & 0xFF) + 15 * ((p >> 8) & 0xFF)) >> 7);
    }
    return out;
}

std::vector<std::uint8_t> ImageBufferMatrix::img_rgba_raw_buffer() const {
    std::vector<std::uint8_t> out(element_vec.size() * 4);
    std::uint8_t* o = out.data();
    for (const std::uint32_t p : element_vec) {
        // Shifting fixes the byte order whatever the machine's endianness, which copying the words
        // would not: 0x11223344 becomes 11 22 33 44. Each cast keeps only the low 8 bits.
        o[0] = static_cast<std::uint8_t>(p >> 24);
        o[1] = static_cast<std::uint8_t>(p >> 16);
        o[2] = static_cast<std::uint8_t>(p >> 8);
        o[3] = static_cast<std::uint8_t>(p);
        o += 4;
    }
    return out;
}

std::vector<std::uint8_t> ImageBufferMatrix::img_bgra_raw_buffer() const {
    std::vector<std::uint8_t> out(element_vec.size() * 4);
    std::uint8_t* o = out.data();
    for (const std::uint32_t p : element_vec) {
        // Red and blue trade places compared with the RGBA export: 0x11223344 becomes 33 22 11 44.
        o[0] = static_cast<std::uint8_t>(p >> 8);
        o[1] = static_cast<std::uint8_t>(p >> 16);
        o[2] = static_cast<std::uint8_t>(p >> 24);
        o[3] = static_cast<std::uint8_t>(p);
        o += 4;
    }
    return out;
}

CrateResult<ImageBufferMatrix> ImageBufferMatrix::from_indexed_raw_buffer(
    std::span<const std::uint8_t> bytes, std::uint64_t width, std::uint64_t height,
    const ChannelIndexTable& table) {
    const auto expected = rgba_byte_count(width, height);
    // The length must match exactly, so a 2 x 3 picture needs 24 bytes; a size whose byte count
    // overflows is reported as the same mismatch. The loops below rely on this to read whole
    // groups of 4.
    if (!expected || *expected != bytes.size()) {
        return std::unexpected(
            VIZ_ERR("raw buffer size not match: " + std::to_string(bytes.size()) +
                    ", width: " + std::to_string(width) + ", height: " + std::to_string(height)));
    }
    std::vector<std::uint32_t> pixels;
    // Both known tables hold only indexes below 4, so this path reads without checking each
    // channel.
    if (table == kChannelRgba || table == kChannelBgra) {
        pixels.resize(bytes.size() / 4);
        const std::uint8_t* in = bytes.data();
        for (std::uint32_t& p : pixels) {
            // The table says where each channel lies in the source: with the BGRA table, bytes 33
            // 22 11 44 give 0x11223344.
            p = (std::uint32_t{in[table[0]]} << 24) | (std::uint32_t{in[table[1]]} << 16) |
                (std::uint32_t{in[table[2]]} << 8) | std::uint32_t{in[table[3]]};
            in += 4;
        }
    } else {
        pixels.reserve(bytes.size() / 4);
        auto at = [&](std::size_t group, std::size_t pos) -> std::optional<std::uint8_t> {
            // An index of 4 or more would read from a neighbouring pixel, or past the buffer in
            // the last group, so it yields nothing and the unwrap below turns that into an error.
            if (pos >= 4) return std::nullopt;
            return bytes[group + pos];
        };
        for (std::size_t g = 0; g < bytes.size(); g += 4) {
            // Channels are fetched in the order red, green, blue, alpha, and the first bad index
            // ends the conversion with no partial picture returned. A table may name one byte
            // twice, as {0, 0, 0, 3} does to spread a single channel.
            auto r = value_unwrap_position(at(g, table[0]));
            if (!r) return std::unexpected(std::move(r.error()));
            auto gr = value_unwrap_position(at(g, table[1]));
            if (!gr) return std::unexpected(std::move(gr.error()));
            auto b = value_unwrap_position(at(g, table[2]));
            if (!b) return std::unexpected(std::move(b.error()));
            auto a = value_unwrap_position(at(g, table[3]));
            if (!a) return std::unexpected(std::move(a.error()));
            pixels.push_back((std::uint32_t{*r} << 24) | (std::uint32_t{*gr} << 16) |
                             (std::uint32_t{*b} << 8) | std::uint32_t{*a});
        }
    }
    // Zero sides with an empty buffer pass the length check and skip both loops, so it is this
    // call that refuses them.
    auto m = MatrixGeneric<std::uint32_t>::from_element_sized(std::move(pixels), height, width);
    if (!m) return std::unexpected(std::move(m.error()));
    return ImageBufferMatrix(std::move(*m));
}

CrateResult<ImageBufferMatrix> ImageBufferMatrix::from_rgba8_raw_buffer(
    std::span<const std::uint8_t> bytes, std::uint64_t width, std::uint64_t height) {
    // The fixed table selects the unchecked path, so only the length check or an empty size can
    // fail here.
    return from_indexed_raw_buffer(bytes, width, height, kChannelRgba);
}

CrateResult<ImageBufferMatrix> ImageBufferMatrix::from_bgra8_raw_buffer(
    std::span<const std::uint8_t> bytes, std::uint64_t width, std::uint64_t height) {
    return from_indexed_raw_buffer(bytes, width, height, kChannelBgra);
}

// This and the next two texts come from the shared trait template instantiated for this type.
std::string ImageBufferMatrix::struct_name() {
    return vizuzaror_base::TraitSourcePath<ImageBufferMatrix>::struct_name();
}

std::string ImageBufferMatrix::module_path() {
    return vizuzaror_base::TraitSourcePath<ImageBufferMatrix>::module_path();
}

std::string ImageBufferMatrix::source_path() {
    return vizuzaror_base::TraitSourcePath<ImageBufferMatrix>::source_path();
}

}  // namespace radeviva_image_matrix
