// The image of a request (by its alternative), shrunk to the resize bound; and the cached form:
// the PNG file named by the digest of the request's encoding, read back when it decodes and
// otherwise built and stored under a temporary name in its directory, then renamed into place,
// so that a crash mid-write or a damaged file never fails later requests of that content.

#include "vudo_image_proto_buffer/image_data_with_proto_converter.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_compress/compress_secret_method.hpp"
#include "vudo_google_proto/oneof.hpp"
#include "vudo_image_proto_buffer/image_downloader.hpp"

namespace vudo_image_proto_buffer {

namespace {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::FileSystem;
using vizuzaror_base::Task;
using vudo_image_buffer::BufferedImage;
using vudo_image_buffer::BufferedImageError;
using vudo_image_buffer::BufferedImageErrorMethod;
namespace request_parts = vudo_google_proto::generic_shared::defined_ident::
    image_proto_request_data::image_proto_request_data;
namespace alternative = request_parts::create_image_either_data;
template <class T>
constexpr std::size_t kIndex =
    ::vudo_google_proto::kOneofIndexOf<T, request_parts::CreateImageEitherData>;

std::string code_text(BufferedImageError kind) {
    return BufferedImageErrorMethod::to_code_ident_string(kind);
}

// Bounds the longer side of the image by the resize bound, keeping its aspect ratio.
CrateResult<BufferedImage> shrink(BufferedImage image, std::uint32_t resize_bound) {
    const std::uint64_t longer = std::max(image.image_matrix.width(), image.image_matrix.height());
    if (longer <= resize_bound) return image;
    const std::uint64_t side = resize_bound;
    return image.sizing_inner(radeviva_base::MatrixGeneric<std::uint64_t>{{side, side}, 2, 1});
}

// The request's multi-line debug text with raw pixels given by their count only: a log line
// per pixel byte would make a large picture's log larger than the picture.
std::string request_log_text(const ImageProtoRequestData& request) {
    const auto& either = request.create_image_either_data;
    if (!either || either->index() != kIndex<alternative::ImgRawFieldData>)
        return request.debug_text_pretty();
    const auto& raw = std::get<alternative::ImgRawFieldData>(*either).value;
    ImageProtoRequestData shown;
    shown.image_data_size_option = request.image_data_size_option;
    shown.create_image_either_data.emplace(
        alternative::ImgRawFieldData{{raw.width, raw.height, {}}});
    return shown.debug_text_pretty() +
           ", img_buffer_rgba bytes: " + std::to_string(raw.img_buffer_rgba.size());
}

// A name in the file's directory that no other writer uses: the path, the process and a count.
std::string temporary_path_beside(const std::string& path) {
    static std::atomic<std::uint64_t> written{0};
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(written.fetch_add(1)) +
           ".tmp";
}

CrateResult<void> store_file(const std::string& path, const std::vector<std::uint8_t>& png) {
    const std::string temporary = temporary_path_beside(path);
    auto written = FileSystem::new_file_result(temporary, png);
    if (!written) {
        (void)FileSystem::remove_file(temporary);
        return std::unexpected(
            std::move(written.error())
                .str_back(VIZ_POS_MSG("file png buffer save error: " +
                                      code_text(BufferedImageError::DiskStorageError))));
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        (void)FileSystem::remove_file(temporary);
        return std::unexpected(
            VIZ_ERR("rename " + temporary + " to " + path + " error: " + renamed.message())
                .str_back(VIZ_POS_MSG("file png buffer save error: " +
                                      code_text(BufferedImageError::DiskStorageError))));
    }
    return {};
}

}  // namespace

std::string ImageDataWithProtoConverter::cache_file_name(const ImageProtoRequestData& request,
                                                         bool opposite) {
    const std::string key =
        vudo_compress::CompressSecretMethod::secret_byte(request.encode_to_vec());
    return vizuzaror_base::BaseString0Method::s_p_2_valid_file_name(
        key + (opposite ? "-oppo.png" : ".png"));
}

Task<CrateResult<BufferedImage>> ImageDataWithProtoConverter::buffered_from_image_request(
    ImageProtoRequestData request) {
    const auto sizes = request.image_data_size_option.value_or(request_parts::ImageSizeOption{});
    const std::uint32_t bound = sizes.max_image_width_or_height;
    const auto& either = request.create_image_either_data;
    if (!request.has_create_image_either_data()) {
        co_return std::unexpected(
            CrateError::from_str(
                VIZ_POS_MSG("ImageProtoRequestData create_image_either_data empty"))
                .str_back(vizuzaror_base::option_empty_text("Option<CreateImageEitherData>")));
    }
    CrateResult<BufferedImage> image = std::unexpected(CrateError());
    switch (either->index()) {
        case kIndex<alternative::ImgRawFieldData>: {
            const auto& raw = std::get<alternative::ImgRawFieldData>(*either).value;
            image =
                BufferedImage::from_rgba8_raw_buffer(raw.img_buffer_rgba, raw.width, raw.height);
            break;
        }
        case kIndex<alternative::ImgUrl>: {
            const std::string& url = std::get<alternative::ImgUrl>(*either).value;
            VIZ_LOG_INFO("download image from url: {}, max_size: {}", url, bound);
            auto downloaded = ImageDownloader::download_image_size_limit(url, 1, bound);
            image = co_await std::move(downloaded);
            break;
        }
        case kIndex<alternative::FileSystemPath>: {
            const std::string& path = std::get<alternative::FileSystemPath>(*either).value;
            VIZ_LOG_INFO("reading image from storage path: {}, max_size: {}", path, bound);
            auto bytes = FileSystem::from_file_byte_result(path);
            if (!bytes) {
                co_return std::unexpected(
                    std::move(bytes.error())
                        .str_back(VIZ_POS_MSG("file read error: " +
                                              code_text(BufferedImageError::DiskStorageError))));
            }
            image = BufferedImage::from_img_buffer_size_limited(*bytes, bound);
            break;
        }
        default: {
            const auto& remote = std::get<alternative::ImageRemoteFieldData>(*either).value;
            VIZ_LOG_INFO("download image from retry url: {}, max_size: {}, max_retried_count: {}",
                         remote.image_url, bound, remote.retry_count);
            auto downloaded = ImageDownloader::download_image_size_limit(
                remote.image_url, std::uint64_t{remote.retry_count} + 1, bound);
            image = co_await std::move(downloaded);
            break;
        }
    }
    if (!image) co_return image;
    co_return shrink(std::move(*image), sizes.resize_width_or_height);
}

Task<CrateResult<std::pair<std::string, BufferedImage>>>
ImageDataWithProtoConverter::disk_file_path_opposite_from_image_request(
    ImageProtoRequestData request, bool opposite) {
    const std::string path = vizuzaror_base::BaseString0Method::s_p_1_push_path(
        vizuzaror_base::ConstValueDirectory::get_cached_image_class_directory_path(),
        cache_file_name(request, opposite));
    if (auto cached = FileSystem::from_file_byte_result(path)) {
        auto decoded = BufferedImage::from_img_buffer(*cached);
        if (decoded) co_return std::pair{path, std::move(*decoded)};
        VIZ_LOG_INFO("{} does not decode, rebuilding it from request: {}, {}", path,
                     request_log_text(request), decoded.error().detailed());
    } else {
        VIZ_LOG_INFO("{} not found, using request: {}", path, request_log_text(request));
    }
    auto building = buffered_from_image_request(std::move(request));
    auto built = co_await std::move(building);
    if (!built) co_return std::unexpected(std::move(built.error()));
    BufferedImage image = std::move(*built);
    if (opposite) {
        const std::uint64_t width = image.image_matrix.width();
        const std::uint64_t height = image.image_matrix.height();
        auto swapped =
            BufferedImage::from_rgba8_raw_buffer(image.img_bgra_raw_buffer(), width, height);
        if (!swapped) co_return std::unexpected(std::move(swapped.error()));
        image = std::move(*swapped);
    }
    auto png = image.save_to_png_buffer();
    if (!png) {
        co_return std::unexpected(
            std::move(png.error())
                .str_back(VIZ_POS_MSG("to png buffer error: " +
                                      code_text(BufferedImageError::EncodeError))));
    }
    if (auto stored = store_file(path, *png); !stored)
        co_return std::unexpected(std::move(stored.error()));
    co_return std::pair{path, std::move(image)};
}

Task<CrateResult<std::string>> ImageDataWithProtoConverter::disk_file_path_from_image_request(
    ImageProtoRequestData request) {
    auto converting = disk_file_path_opposite_from_image_request(std::move(request), false);
    auto converted = co_await std::move(converting);
    if (!converted) co_return std::unexpected(std::move(converted.error()));
    co_return std::move(converted->first);
}

CrateResult<std::string> ImageDataWithProtoConverter::disk_file_path_blocking_from_request_bytes(
    const std::uint8_t* bytes, std::size_t length) {
    if (!bytes && length != 0) return std::unexpected(VIZ_ERR("null request bytes"));
    auto decoded = vizuzaror_base::proto_from_buffer_vector<ImageProtoRequestData>(
        std::span<const std::uint8_t>(bytes, length));
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<std::string>(
        vizuzaror_base::box_future(disk_file_path_from_image_request(std::move(*decoded))));
}

}  // namespace vudo_image_proto_buffer
