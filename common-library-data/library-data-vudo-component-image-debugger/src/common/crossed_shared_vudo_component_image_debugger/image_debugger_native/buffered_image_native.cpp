// The debug library's image: the file operations; the rest forward in the header.

#include "vudo_image_debugger/buffered_image_native.hpp"

#include "vizuzaror_base/files/file_system.hpp"

namespace vudo_image_debugger {

namespace {

CrateResult<BufferedImageNative> wrapped(CrateResult<BufferedImage> image) {
    if (!image) return std::unexpected(std::move(image.error()));
    return BufferedImageNative{std::move(*image)};
}

}  // namespace

CrateResult<void> BufferedImageNative::save_to_png_file(std::string_view path) const {
    auto bytes = buffered_image.save_to_png_buffer();
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return vizuzaror_base::FileSystem::new_file_result(path, std::span<const std::uint8_t>(*bytes));
}

CrateResult<BufferedImageNative> BufferedImageNative::from_rgba8_raw_buffer(
    std::span<const std::uint8_t> bytes, std::uint64_t width, std::uint64_t height) {
    return wrapped(BufferedImage::from_rgba8_raw_buffer(bytes, width, height));
}

CrateResult<BufferedImageNative> BufferedImageNative::from_bgra8_raw_buffer(
    std::span<const std::uint8_t> bytes, std::uint64_t width, std::uint64_t height) {
    return wrapped(BufferedImage::from_bgra8_raw_buffer(bytes, width, height));
}

CrateResult<BufferedImageNative> BufferedImageNative::read_with_result(std::string_view path) {
    auto bytes = vizuzaror_base::FileSystem::from_file_byte_result(path);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return from_img_buffer(*bytes);
}

CrateResult<BufferedImageNative> BufferedImageNative::from_img_buffer(
    std::span<const std::uint8_t> bytes) {
    return wrapped(BufferedImage::from_img_buffer(bytes));
}

}  // namespace vudo_image_debugger
