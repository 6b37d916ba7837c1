#include "ipc_addon/face/face_item_binding.hpp"

#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vudo_image_proto_buffer/image_downloader.hpp"
#include "vudo_image_proto_buffer/trait_into_proto_image_bind_error.hpp"

namespace ipc_addon {

namespace {

using vizuzaror_base::CrateResult;
using vudo_image_buffer::BufferedImage;
using vudo_image_proto_buffer::ImageDownloader;

CrateResult<FaceManagerItemInfoBinding> binding_of(CrateResult<BufferedImage> image) {
    if (!image) return std::unexpected(std::move(image).error());
    auto rgba = std::make_shared<const std::vector<std::uint8_t>>(image->img_rgba_raw_buffer());
    return FaceManagerItemInfoBinding{std::make_shared<const BufferedImage>(*std::move(image)),
                                      std::move(rgba)};
}

}  // namespace

vizuzaror_base::Task<CrateResult<FaceManagerItemInfoBinding>> image_binding_of(
    ImageRequestData request) {
    if (!request.create_data) co_return std::unexpected(VIZ_ERR("create data empty"));
    auto& data = *request.create_data;
    if (auto* raw = std::get_if<image_request::create_data::ImgRawFieldData>(&data))
        co_return binding_of(BufferedImage::from_rgba8_raw_buffer(
            raw->value.img_buffer_rgba, raw->value.width, raw->value.height));
    if (auto* url = std::get_if<image_request::create_data::ImgUrl>(&data)) {
        VIZ_LOG_INFO("download image from url: {}, max_size: {}", url->value, kFaceImageSideLimit);
        co_return binding_of(co_await ImageDownloader::download_image_size_limit(
            url->value, 1, kFaceImageSideLimit));
    }
    if (auto* path = std::get_if<image_request::create_data::FileSystemPath>(&data)) {
        auto bytes = vizuzaror_base::FileOperatorNative::from_file_byte_result(path->value);
        if (!bytes) co_return std::unexpected(std::move(bytes).error());
        co_return binding_of(
            BufferedImage::from_img_buffer_size_limited(*bytes, kFaceImageSideLimit));
    }
    const auto& remote = std::get<image_request::create_data::ImageRemoteFieldData>(data).value;
    VIZ_LOG_INFO("download image from retry url: {}, max_size: {}, max_retried_count: {}",
                 remote.image_url, kFaceImageSideLimit, remote.retry_count);
    co_return binding_of(co_await ImageDownloader::download_image_size_limit(
        remote.image_url, std::max<std::uint64_t>(1, remote.retry_count), kFaceImageSideLimit));
}

std::int32_t image_bind_error_code(const vizuzaror_base::CrateError& error) {
    auto kind =
        vudo_image_buffer::BufferedImageErrorMethod::code_ident_from_error(error.detailed());
    if (!kind) return -1;
    auto code = vudo_image_proto_buffer::TraitIntoProtoImageBindError::into_image_bind_error(*kind);
    if (!code) return -1;
    const auto value = static_cast<std::int32_t>(*code);
    // The earlier values end at UnknownFormat: EncodeError and the later kinds have none.
    return value >= -16 && value <= -10 ? value : -1;
}

}  // namespace ipc_addon
