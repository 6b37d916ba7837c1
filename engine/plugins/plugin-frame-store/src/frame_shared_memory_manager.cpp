#include "frame_store/frame_shared_memory_manager.hpp"

#include "frame_store/frame_store_clean_up.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vudo_image_buffer/buffered_image.hpp"
#include "vudo_shared_memory/frame_u8_count.hpp"
#include "vudo_shared_memory/ident_key.hpp"
#include "vudo_shared_memory/trait_debug_info.hpp"

namespace frame_store {

namespace {

namespace alloc_ns = ::vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;
namespace element_ns =
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::image_png_buffer_with_ident_element;

}  // namespace

std::shared_ptr<FrameSharedMemoryManager> FrameSharedMemoryManager::manager() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<FrameSharedMemoryManager>(
        &FrameSharedMemoryManager::once_cell_default_manager);
}

FrameSharedMemoryManager FrameSharedMemoryManager::once_cell_default_manager() {
    (void)FrameStoreCleanUp::remove_stale_directories(
        vizuzaror_base::ConstValueDirectory::get_temporary_memory_shared_directory_path());
    return FrameSharedMemoryManager{
        VideoIdentMemoryManagerEngineView(),
        std::make_shared<const vudo_shared_memory::FrameSampleManager>()};
}

vizuzaror_base::Task<CrateResult<SharedMemoryAllocResult>>
FrameSharedMemoryManager::call_writer_insert(VideoIdentMemoryManagerEngineView channels,
                                             ProtoSharedMemoryIdent ident) {
    auto allocated = co_await channels.alloc_memory_writer_with_ident(std::move(ident));
    SharedMemoryAllocResult answer;
    if (!allocated) {
        answer.reader_alloc_either_data_result =
            alloc_ns::ErrorMessage{allocated.error().display_text(true)};
        co_return answer;
    }
    VIZ_LOG_INFO("alloc_memory_writer_with_ident finished: {}",
                 vudo_shared_memory::TraitDebugInfo::debug(*allocated).debug_text(true));
    answer.reader_alloc_either_data_result = *std::move(allocated);
    co_return answer;
}

vizuzaror_base::Task<CrateResult<void>> FrameSharedMemoryManager::call_writer_remove(
    VideoIdentMemoryManagerEngineView channels, ProtoSharedMemoryIdent ident) {
    VIZ_LOG_INFO("remove_memory_writer_with_ident start:\n{}", ident.debug_render(true));
    co_await channels.remove_memory_writer_with_ident(ident);
    VIZ_LOG_INFO("remove_memory_writer_with_ident finished:\n{}", ident.debug_render(true));
    co_return CrateResult<void>();
}

vizuzaror_base::Task<CrateResult<void>> FrameSharedMemoryManager::call_writer_write_data(
    VideoIdentMemoryManagerEngineView channels,
    std::shared_ptr<const vudo_shared_memory::FrameSampleManager> samples,
    std::span<const std::uint8_t> encoded_ident, VideoDataMeta meta,
    std::span<const std::uint8_t> pixels) {
    auto written =
        co_await channels.write_memory_video_data_with_encoded_ident(encoded_ident, meta, pixels);
    if (!written) co_return std::unexpected(std::move(written).error());
    const std::string_view key =
        *written ? std::string_view(**written) : vudo_shared_memory::ident_key_view(encoded_ident);
    auto sampled = co_await samples->entry_frame_element_of_key(key);
    if (!sampled) co_return std::unexpected(std::move(sampled).error());
    co_return CrateResult<void>();
}

vizuzaror_base::Task<CrateResult<ImageBufferWithRotation>>
FrameSharedMemoryManager::generate_png_response_element_with_ident(
    VideoIdentMemoryManagerEngineView channels, ProtoSharedMemoryIdent ident) {
    auto frame = co_await channels.read_video_data_with_meta_from_ident_last(ident);
    if (!frame) co_return std::unexpected(std::move(frame).error());
    // The image takes width x height x 4 bytes: a frame of another count per pixel is refused.
    if (auto bytes = vudo_shared_memory::rgba_frame_u8_count(
            frame->m_meta.m_width, frame->m_meta.m_height, frame->m_meta.m_pixel_u8_count,
            frame->m_data.size());
        !bytes)
        co_return std::unexpected(std::move(bytes).error());
    auto image = frame->m_meta.m_is_rgba
                     ? vudo_image_buffer::BufferedImage::from_rgba8_raw_buffer(
                           frame->m_data, frame->m_meta.m_width, frame->m_meta.m_height)
                     : vudo_image_buffer::BufferedImage::from_bgra8_raw_buffer(
                           frame->m_data, frame->m_meta.m_width, frame->m_meta.m_height);
    if (!image) co_return std::unexpected(std::move(image).error());
    auto png = image->save_to_png_buffer();
    if (!png) co_return std::unexpected(std::move(png).error());
    ImageBufferWithRotation out;
    out.image_rotation = frame->m_meta.m_rotation;
    out.proto_image_png_buffer = *std::move(png);
    co_return out;
}

vizuzaror_base::Task<CrateResult<ImagePngBufferWithIdentElement>>
FrameSharedMemoryManager::call_writer_read_data(VideoIdentMemoryManagerEngineView channels,
                                                ProtoSharedMemoryIdent ident) {
    auto generated = co_await generate_png_response_element_with_ident(channels, ident);
    ImagePngBufferWithIdentElement element;
    element.current_shared_memory_ident = std::move(ident);
    if (!generated) {
        const std::string text =
            "generate_png_response_element_with_ident error: " + generated.error().detailed();
        element.image_png_response_either_deprecated_data =
            element_ns::image_png_response_either_deprecated_data::ErrorMessageDeprecated{text};
        element.image_png_response_either_data =
            element_ns::image_png_response_either_data::ErrorMessage{text};
        co_return element;
    }
    element.image_png_response_either_deprecated_data =
        element_ns::image_png_response_either_deprecated_data::ProtoImagePngBufferDeprecated{
            generated->proto_image_png_buffer};
    element.image_png_response_either_data =
        element_ns::image_png_response_either_data::ProtoImagePngWithRotationBuffer{
            *std::move(generated)};
    co_return element;
}

vizuzaror_base::Task<CrateResult<CaptureFrameToPngBufferRequest>>
FrameSharedMemoryManager::call_writer_filled_capture_request(
    VideoIdentMemoryManagerEngineView channels) {
    CaptureFrameToPngBufferRequest request;
    for (auto& ident : co_await channels.proto_ident_set())
        request.capturing_shared_memory_ident.push_back(ident);
    co_return request;
}

}  // namespace frame_store
