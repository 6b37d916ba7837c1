#include "tencent_debug_shm.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>

#include "proto_google_orrin/business/shared_memory_proto/image_png_buffer_array_with_ident.msg.hpp"
#include "tencent_frame_messages.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_observer_ident.hpp"
#include "trtc_adapter_forwarders.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace trtc_adapter {

namespace image_png_response_either_data = vudo_google_proto::business::shared_memory_proto::
    image_png_buffer_array_with_ident::image_png_buffer_array_with_ident::
        image_png_buffer_with_ident_element::image_png_response_either_data;

namespace {

using ImagePngBufferWithIdentElement =
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::ImagePngBufferWithIdentElement;

constexpr const char* kDebugSource = "trtc_test";
constexpr const char* kDefaultTestImage = "trtc-test-image.png";
constexpr std::int32_t kDebugTencentScreen = 15;
constexpr std::uint32_t kTestInstance = 1;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void log_error(const std::string& text) { TencentLiveLogger::print_tencent_log_string_error(text); }

// Instance 1, TencentScreen: the one identifier of both tests.
ProtoSharedMemoryIdent test_ident() {
    TencentObserverIdent ident(kTestInstance);
    ident.set_device(kDebugTencentScreen);
    return ident.proto();
}

std::int32_t keep_element(void* ctx, const std::uint8_t* data, std::size_t length) {
    if (data == nullptr) return -1003;
    if (length == 0) return -1004;
    if (ctx == nullptr) return -1005;
    auto decoded =
        ImagePngBufferWithIdentElement::decode(std::span<const std::uint8_t>(data, length));
    if (!decoded) return -1006;
    *static_cast<ImagePngBufferWithIdentElement*>(ctx) = std::move(*decoded);
    return 0;
}

std::uint8_t premultiplied(std::uint8_t channel, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

}  // namespace

std::string test_image_path() {
    const char* set = std::getenv("TRTC_TEST_IMAGE_PATH");
    return set != nullptr && *set != '\0' ? set : kDefaultTestImage;
}

bool load_png_bgra(const std::string& path, std::vector<std::uint8_t>& pixels, std::uint32_t& width,
                   std::uint32_t& height) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        log_error(fmt::format("[{}][fn:load_png_bgra]open file failed: {}", kDebugSource, path));
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size <= 0) {
        log_error(fmt::format("[{}][fn:load_png_bgra]empty file: {}", kDebugSource, path));
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        log_error(fmt::format("[{}][fn:load_png_bgra]read file failed: {}", kDebugSource, path));
        return false;
    }
    if (bytes.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
        log_error(fmt::format("[{}][fn:load_png_bgra]not a png file: {}", kDebugSource, path));
        return false;
    }
    auto image = vudo_image_buffer::BufferedImage::from_img_buffer(bytes);
    if (!image) {
        log_error(fmt::format("[{}][fn:load_png_bgra]png decode failed: {}, {}", kDebugSource, path,
                              image.error().compact()));
        return false;
    }
    width = static_cast<std::uint32_t>(image->image_matrix.width());
    height = static_cast<std::uint32_t>(image->image_matrix.height());
    pixels = image->img_bgra_raw_buffer();
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 4)
        for (std::size_t channel = 0; channel < 3; ++channel)
            pixels[at + channel] = premultiplied(pixels[at + channel], pixels[at + 3]);
    return true;
}

void testWriteShm() {
    const std::string path = test_image_path();
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0, height = 0;
    if (!load_png_bgra(path, pixels, width, height)) {
        log_error(fmt::format("[{}][fn:testWriteShm]load_png_bgra failed: {}", kDebugSource, path));
        return;
    }
    const std::vector<std::uint8_t> ident = test_ident().encode_to_vec();
    const std::int32_t code = plugin_g_trtc_adapter_12_2_shared_memory_writer_write_data(
        ident.data(), ident.size(), pixels.data(), width, height, 4, 0, false);
    if (code != 0) {
        log_error(fmt::format("[{}][fn:testWriteShm]write shm failed: {}", kDebugSource, code));
        return;
    }
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("[{}][fn:testWriteShm]write shm ok, size: {}x{}", kDebugSource, width, height));
}

void testReadShm() {
    const std::vector<std::uint8_t> ident = test_ident().encode_to_vec();
    ImagePngBufferWithIdentElement element;
    const std::int32_t code = plugin_r_frame_store_12_3_shared_memory_writer_read_data(
        ident.data(), ident.size(), &element, &keep_element);
    if (code != 0) {
        log_error(fmt::format("[{}][fn:testReadShm]read shm failed: {}", kDebugSource, code));
        return;
    }
    const auto& result = element.image_png_response_either_data;
    if (!element.holds_proto_image_png_with_rotation_buffer() ||
        std::get<image_png_response_either_data::ProtoImagePngWithRotationBuffer>(*result)
            .value.proto_image_png_buffer.empty()) {
        log_error(fmt::format("[{}][fn:testReadShm]read shm no image buffer", kDebugSource));
        return;
    }
    TencentLiveLogger::print_tencent_log_string_info(fmt::format(
        "[{}][fn:testReadShm]read shm ok, png bytes: {}", kDebugSource,
        std::get<image_png_response_either_data::ProtoImagePngWithRotationBuffer>(*result)
            .value.proto_image_png_buffer.size()));
}

}  // namespace trtc_adapter
