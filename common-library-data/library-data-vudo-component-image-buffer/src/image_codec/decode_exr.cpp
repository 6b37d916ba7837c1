// OpenEXR through the library's RGBA interface over the bytes in memory: the data window
// first, then half-float samples, linear and clamped to [0, 1]; a missing alpha is 1.
// OpenEXR reports failures as exceptions, which end here as failure values.

#include <ImfArray.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "image_decoder.hpp"

namespace vudo_image_buffer::codec {

namespace {

// Lets OpenEXR read an image from bytes in memory and converts the result to 8-bit RGBA.
// decode_exr opens the file over a MemoryStream, checks the data window against the limits, has
// the samples read into its own buffer and passes each through unit_to_byte. The stream only views
// the bytes, so they must outlive it.
class MemoryStream final : public Imf::IStream {
  public:
    explicit MemoryStream(std::span<const std::uint8_t> bytes)
        : Imf::IStream("memory"), bytes_(bytes) {}
    bool read(char c[], int n) override {
        // seekg accepts any position, so the inner min keeps the subtraction from wrapping: past
        // the end, 0 bytes remain.
        if (n < 0 || static_cast<std::uint64_t>(n) >
                         bytes_.size() - std::min<std::uint64_t>(pos_, bytes_.size())) {
            throw std::runtime_error("unexpected end of data");
        }
        std::memcpy(c, bytes_.data() + pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::uint64_t>(n);
        // False tells OpenEXR that the last byte has been consumed; it is not a failure.
        return pos_ < bytes_.size();
    }
    std::uint64_t tellg() override { return pos_; }
    void seekg(std::uint64_t pos) override { pos_ = pos; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t pos_ = 0;
};

}  // namespace

DecodeResult decode_exr(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    try {
        MemoryStream stream(bytes);
        Imf::RgbaInputFile file(stream, 1);
        const Imath::Box2i window = file.dataWindow();
        // Both window corners are inclusive, so 10 to 19 is 10 wide. The 64-bit type holds the
        // span of any two int corners.
        const std::int64_t w = std::int64_t{window.max.x} - window.min.x + 1;
        const std::int64_t h = std::int64_t{window.max.y} - window.min.y + 1;
        if (w <= 0 || h <= 0) return decoding_failed(ImageFormat::OpenExr, "empty data window");
        const auto width = static_cast<std::uint64_t>(w);
        const auto height = static_cast<std::uint64_t>(h);
        if (auto ok =
                check_dimensions(ImageFormat::OpenExr, width, height, limits, sizeof(Imf::Rgba));
            !ok) {
            return DecodeFail(std::move(ok.error()));
        }
        std::vector<Imf::Rgba> samples(width * height);
        // OpenEXR finds pixel (x, y) at base + x + y * width, so the base is shifted to put the
        // window's first corner at samples[0]. For corner (2, 3) and width 10 the origin is -32,
        // and -32 + 2 + 30 is 0.
        const std::ptrdiff_t origin =
            -static_cast<std::ptrdiff_t>(window.min.x) -
            static_cast<std::ptrdiff_t>(window.min.y) * static_cast<std::ptrdiff_t>(width);
        file.setFrameBuffer(samples.data() + origin, 1, width);
        file.readPixels(window.min.y, window.max.y);
        DecodedRgba out = rgba_canvas(width, height);
        std::uint8_t* o = out.rgba.data();
        for (const Imf::Rgba& s : samples) {
            *o++ = unit_to_byte(s.r);
            *o++ = unit_to_byte(s.g);
            *o++ = unit_to_byte(s.b);
            *o++ = unit_to_byte(s.a);
        }
        return out;
    } catch (const std::exception& e) {
        // Failed allocations of the sample buffer or the canvas end here too.
        return decoding_failed(ImageFormat::OpenExr, e.what());
    }
}

}  // namespace vudo_image_buffer::codec
